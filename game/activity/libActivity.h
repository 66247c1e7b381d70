#pragma once
// The activity feed's client: one POST per action to the feed service, the shared key in the query
// (a secret: never logged, sent only over https or to this machine), replies checked and bounded
// before anything sees them, the paging cursors of topics and comments, the request registry; and
// the login that registers the player with the feed (libActivity_login.cpp) with the feed state file
// "activity.sys".
//
// Answers come through callbacks, called only when set: inside the call when no request is needed,
// else in the order replies arrive. Everything lives in the runtime's client state.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/network/network.h"

namespace libActivity {

using nlohmann::json;

struct InitOptions {
    int AppId = 5;
    std::string UrlServer, FacebookAppId;
};
void init(const InitOptions& options);

// ---- The feed service (every action) ----

// What lists and writes answer: the reply's error ("network_error", "server_error",
// "unknown_error", "empty_data", "not_login", "unable_edit"), the checked reply as data, and where
// the records go (typeLoad) or the text an edit sent (contents). A write answered after a login
// through the prompts carries type "login_success" instead.
struct Answer {
    std::optional<std::string> error;
    int status = -1;
    std::shared_ptr<const json> data;
    std::optional<std::string> typeLoad;
    std::optional<std::string> contents;
    std::optional<std::string> type;
};
using Callback = std::function<void(const Answer&)>;

// Likes answer {type "like_success", state}; deletes {type "delete_success"}; the registration
// {type "insert" or "exist", UserId}; a write after a prompted login {type "login_success"}.
struct Outcome {
    std::string type;
    std::string state;
    std::optional<long long> UserId;
};
using OnSuccess = std::function<void(const Outcome&)>;
// The failure's type, or nothing where the answer carries none (likes, a missing id).
using OnFail = std::function<void(const std::optional<std::string>& type)>;

engine::RequestHandle loadListTopic(const std::string& mode, std::optional<int> limit, Callback callback);
engine::RequestHandle loadListComments(std::optional<long long> TopicId, const std::string& mode,
                                       std::optional<int> limit, Callback callback);
engine::RequestHandle insertTopic(const std::optional<std::string>& contents, Callback callback);
engine::RequestHandle insertComment(std::optional<long long> TopicId,
                                    const std::optional<std::string>& contents, Callback callback);
engine::RequestHandle likeTopic(std::optional<long long> TopicId, OnSuccess onSuccess, OnFail onFail);
engine::RequestHandle likeComment(std::optional<long long> CommentId, OnSuccess onSuccess, OnFail onFail);
engine::RequestHandle deleteTopic(std::optional<long long> TopicId, OnSuccess onSuccess, OnFail onFail);
engine::RequestHandle deleteComment(std::optional<long long> CommentId, OnSuccess onSuccess, OnFail onFail);
engine::RequestHandle editTopic(std::optional<long long> TopicId, const std::optional<std::string>& contents,
                                Callback callback);
engine::RequestHandle editComment(std::optional<long long> CommentId,
                                  const std::optional<std::string>& contents, Callback callback);
// The number of unread comments of the player's topics: 0 without a feed user (inside the call,
// nothing sent) and on any failure.
engine::RequestHandle countCommentNotRead(std::function<void(int count)> callback);
// Registers the profile record as a feed user.
engine::RequestHandle insertUser(const json& profile, OnSuccess onSuccess, OnFail onFail);

std::optional<long long> getUserId();
json getUserInfo();
json getUserInfoFB();
// Cancels the request kept under a registry name, or every kept one (the login's included).
void cancelNetwork(const std::optional<std::string>& name = std::nullopt);
// Enters the feed overlay's scene with the user info.
void gotoScene(const json& userInfo);

// The paging cursors, for the feed's screens and the tests.
struct Cursors {
    std::optional<long long> oldest, newest;
};
Cursors topicCursors();
Cursors commentCursors();

// The time the feed is told ("time", whole seconds since 1970): the clock of the run, which tests set.
long long nowSeconds();
void setClock(std::function<long long()> clock);

// ---- The login (libActivity_login.cpp) ----

struct LoginOptions {
    std::string type; // "normal" or "auto"
    std::function<void()> began, complete, success, logout;
    std::function<void(const std::string& uri, const std::string& user_code)> login_device;
    std::function<void(const std::string& type)> ended; // "success" or "not_login"
    std::function<void(const std::string& type)> error; // an error value
};
void loginFacebook(const LoginOptions& options);
// Forgets the player: the feed user, the profile, "activity.sys" and the social login.
void clearUser();
// True after a successful registration in this run.
bool isLoginfb();
// The feed state record as it stands (what "activity.sys" holds after the next write).
json stateRecord();

// The login with prompts, which every write without a feed user starts. The screens' floor gives
// the one that shows the loading cover and the message boxes (activityPrompts); until then a write
// logs in without prompts and onOk runs when the registration succeeds.
using PromptedLogin = std::function<void(const std::string& type, std::function<void()> onOk)>;
void setLoginWithPrompts(PromptedLogin login);
void loginWithPrompts(const std::string& type, std::function<void()> onOk);

// Kept for the callers made before the feed arrived: the same as isLoginfb and countCommentNotRead.
bool isLogin();
void getNumberUnread(const std::function<void(int)>& done);

// ---- Reply checks, exposed for the tests, the fuzz target and the benchmark ----

// The decoded reply when it counts for the action (right key, an object, the action's record), with
// its list's records checked and bounded; nothing otherwise.
std::optional<json> checkReply(const std::string& action, const std::string& body, const std::string& key);

} // namespace libActivity
