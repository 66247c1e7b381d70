#pragma once
// The game's client of the social network: the login by one of three roads (the phone plug-in on
// "Android" and "iPhone OS", the browser dialog on "WinPhone", a device code everywhere else), the
// access token kept in memory and in "token.sys", and the graph service's profile and friend list.
//
// The token is a secret: it is never logged or shown, it travels only over https (or plain http to
// this machine, where the test services run), and "token.sys" is private to the game. The stored
// login is dropped only when the service rejects the token; a network failure keeps it.
//
// Answers come through listeners, inside the call where no request is needed, else in the order
// replies arrive. Everything belongs to the runtime's client state and ends with the runtime.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/network/network.h"

namespace Facebook {

inline const std::vector<std::string>& defaultPermissions() {
    static const std::vector<std::string> p{"public_profile", "email", "user_friends"};
    return p;
}

// What login hands its listener.
struct LoginAnswer {
    std::string platform;
    std::string status; // "logged", "login_success", "login_device", "expires_login_device",
                        // "network_error", "login_error", "logout", "not_login" (a device-code
                        // flow that the request did not allow)
    std::string action;
    std::string AccessToken;    // on "logged" and "login_success"
    std::string user_code, uri; // on "login_device"
};
using LoginListener = std::function<void(const LoginAnswer&)>;

// What getMe and getListFriends hand their listeners.
struct GraphAnswer {
    std::string platform;
    std::optional<std::string> AccessToken;
    bool isError = true;
    std::string status;                          // "get_success", "token_error", "get_error"
    std::shared_ptr<const nlohmann::json> data;  // the profile object, or the list of friends
    std::shared_ptr<const nlohmann::json> error; // the service's error object, on "token_error"
    std::optional<long long> total_count;
};
using GraphListener = std::function<void(const GraphAnswer&)>;

struct LoginRequest {
    std::string action = "connect";
    std::vector<std::string> permissions = defaultPermissions();
    // An automatic login never starts a device-code flow: it answers "not_login" instead, so
    // nothing waits for a code nobody was shown.
    bool allowDeviceCode = true;
};

// The two builds of the client: the live one, and the older second client that nothing makes but
// a test (10 s time-outs, a connection probe before the token file, no probe after plug-in errors,
// silence on a plug-in logout and on failed polls, the WinPhone questions only on "WinPhone").
enum class Variant { Live, Second };
void setVariant(Variant variant);

void init(const std::string& appId);
void login(LoginListener listener, const LoginRequest& request = {});
void loginWinPhone(const std::string& action, const std::vector<std::string>& permissions,
                   const std::string& redirectBase = "");
void logout();
void cancelLoginDevice();
void publishInstall();
engine::RequestHandle getMe(GraphListener listener);
engine::RequestHandle getListFriends(GraphListener listener);
std::optional<std::string> getAccessToken();
std::optional<std::string> getActionWinPhone();
bool isFacebookWinPhone();
// Whether a device-code flow is running (its poll timer is alive).
bool isLoginDeviceRunning();

// True when a secret may travel to this address: https, or http to 127.0.0.1, ::1 or localhost.
bool secretMayGoTo(const std::string& url);

// The checks a device-code reply passes before it is used (answers checked before use). Exposed for
// the tests and the fuzz target.
struct DeviceCode {
    std::string code, user_code, uri;
    int interval = 5, expires_in = 420;
};
std::optional<DeviceCode> readDeviceCode(const std::string& body);
std::optional<std::string> readPolledToken(const std::string& body);

} // namespace Facebook
