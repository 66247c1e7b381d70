#pragma once
// The activity feed's client as the start-up and the menu use it. Until the feed arrives it answers
// as when nobody is logged in.
#include <functional>
#include <string>

namespace libActivity {

struct InitOptions {
    int AppId = 0;
    std::string UrlServer, FacebookAppId;
};
void init(const InitOptions& options);

struct LoginOptions {
    std::string type; // "auto" at start-up
    std::function<void()> onSuccess;
    std::function<void(const std::string& error)> onFail;
};
// Logs in again only when the saved feed state says the player was logged in (never, here).
void loginFacebook(const LoginOptions& options);
bool isLogin();
// Unread comments: 0 when nobody is logged in.
void getNumberUnread(const std::function<void(int)>& done);

} // namespace libActivity
