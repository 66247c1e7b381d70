#pragma once
// Stand-in for the social network's native login plug-in. Phones have one; a desktop does not, so on
// every platform but "Android" and "iPhone OS" available() is false and a login answers with the
// error "not available" (the game then logs in with a device code over HTTP). On the two phone
// platforms the stand-in answers what a test scripted, or "loginCancelled" when nothing was scripted.
//
// Answers and login-state events reach the listener of the latest login on the main thread, at the
// frame's Social stage; logout() sends that listener a "logout" phase.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace engine {

struct LoginEvent {
    std::string name = "fbconnect";
    std::string type = "session"; // "session"
    std::string phase;            // "login", "loginFailed", "loginCancelled", "logout"
    bool isError = false;
    std::string response; // the error's text
    std::string token;    // with phase "login"
};
using LoginListener = std::function<void(const LoginEvent&)>;

class SocialLogin : public Service {
  public:
    explicit SocialLogin(Runtime& rt);
    ~SocialLogin() override;

    bool available() const;
    void login(const std::vector<std::string>& permissions, LoginListener listener);
    void logout();
    void publishInstall() { ++installs_; }

    // The plug-in comes in a newer interface and an older one whose calls take the application id
    // first. A phone offers both unless a test leaves it only the older one.
    bool hasNewerInterface() const { return available() && !olderOnly_; }
    void offerOnlyOlderInterface(bool olderOnly = true) { olderOnly_ = olderOnly; }
    void loginOlder(const std::string& appId, const std::vector<std::string>& permissions,
                    LoginListener listener) {
        lastAppId_ = appId;
        login(permissions, std::move(listener));
    }
    void publishInstallOlder(const std::string& appId) {
        lastAppId_ = appId;
        ++installs_;
    }
    const std::string& lastAppId() const { return lastAppId_; }

    // Test controls: what the next login answers, and what was asked.
    void scriptAnswer(LoginEvent answer) { scripted_.push_back(std::move(answer)); }
    int logins() const { return logins_; }
    int logouts() const { return logouts_; }
    int installs() const { return installs_; }
    const std::vector<std::string>& lastPermissions() const { return permissions_; }

  private:
    void deliver();

    Runtime& rt_;
    LoginListener listener_;
    std::vector<LoginEvent> scripted_, queued_;
    std::vector<std::string> permissions_;
    int logins_ = 0, logouts_ = 0, installs_ = 0;
    bool olderOnly_ = false;
    std::string lastAppId_;
    Scope scope_;
};

} // namespace engine
