// The feed's login: the social login, the profile and friend list, the registration with the feed
// service, and the feed state file "activity.sys" that remembers between runs that the player was
// logged in.
#include "activity/Facebook.h"
#include "activity/libActivity_state.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "libraries/runtime/runtime.h"

namespace libActivity {

namespace detail {

namespace {
constexpr const char* kStateFile = "activity.sys";

// tvOS keeps no lasting documents for an app, so the file sits in the temporary folder there and
// may be gone by the next run, which then reads as nobody logged in. Reading and writing both ask
// here, so they always agree on the place.
engine::Folder saveFolder() {
    return rt().config().platform == "tvOS" ? engine::Folder::Temporary : engine::Folder::Documents;
}
} // namespace

// The record for a file whose text does not decode to an object. A missing file gives an empty
// object instead; the login treats an absent flag like a false one.
json defaultRecord() {
    return json{{"isLoginfb", false}, {"ListFriends", json::array()}};
}

void readRecord() {
    auto& c = client();
    auto& files = rt().service<engine::Files>();
    auto text = files.readText(kStateFile, saveFolder());
    if (!text) {
        // A missing file: nobody was logged in.
        c.record = json::object();
        return;
    }
    auto v = engine::decodeJson(*text);
    c.record = v && v->is_object() ? *v : defaultRecord();
}

void writeRecord() {
    // A failed write is not reported to the player; the record in memory stays as changed.
    if (!rt().service<engine::Files>().writeText(kStateFile, engine::encodeJson(client().record),
                                                 saveFolder()))
        engine::log("libActivity: the feed state could not be written");
}

} // namespace detail

using detail::client;

namespace {

// One login attempt. Each callback holds it by shared pointer, so it lives as long as an answer is
// still awaited, and the restart flag survives a second pass through start.
struct Flow {
    LoginOptions options;
    int generation = 0;
    bool restarted = false; // a rejected token restarts the login once
};
using FlowPtr = std::shared_ptr<Flow>;

// Declared ahead because onProfile restarts the login with it, while start leads back to
// onProfile.
void start(const FlowPtr& f);

// Answer handlers ask this before they touch any state. A flow begun at generation 3 is stale once
// clearUser has moved the client to 4.
bool current(const FlowPtr& f) {
    return f->generation == client().generation;
}

// Changes the flag in memory only; the file keeps what the last writeRecord left there.
void fail(const FlowPtr& f, const std::string& type) {
    client().record["isLoginfb"] = false;
    if (f->options.error) f->options.error(type);
}

// Builds the record that insertUser sends. The id may be a text or a number: "42" and 42 both give
// Fb_Id "42" and UserName "fb42". Other fields that are absent or not text become empty.
json profileOf(const json& me) {
    auto text = [&](const char* key) {
        auto it = me.find(key);
        return it != me.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string id =
        me["id"].is_string() ? me["id"].get<std::string>() : std::to_string(me["id"].get<long long>());
    std::string gender = text("gender");
    // 0 is male and 1 female; with neither given, a random draw picks one of the two.
    int g = gender == "male" ? 0 : gender == "female" ? 1 : static_cast<int>(client().genderDraw() % 2);
    return json{{"Fb_Id", id},
                {"FullName", text("name")},
                {"FirstName", text("first_name")},
                {"LastName", text("last_name")},
                {"MiddleName", text("middle_name")},
                {"Email", text("email")},
                {"UserName", "fb" + id},
                {"Gender", g}};
}

// The state in memory and the file are both updated before ended runs, so the listener already
// sees the player as logged in. UserId comes from the service's answer, so it joins the profile
// only here.
void registered(const FlowPtr& f, json profile, long long userId) {
    auto& c = client();
    profile["UserId"] = userId;
    c.loggedIn = true;
    c.profile = profile;
    c.record["isLoginfb"] = true;
    c.record["UserInfoFB"] = profile;
    detail::writeRecord();
    if (f->options.ended) f->options.ended("success");
}

void onProfile(const FlowPtr& f, const Facebook::GraphAnswer& a) {
    if (!current(f)) return;
    auto& c = client();
    if (a.status == "get_success" && a.data) {
        json profile = profileOf(*a.data);
        // Set before the registration is answered; the failure callback below empties it again.
        c.profile = profile;
        insertUser(
            profile,
            [f, profile](const Outcome& o) {
                if (current(f)) registered(f, profile, o.UserId.value_or(0));
            },
            [f](const std::optional<std::string>& type) {
                if (!current(f)) return;
                auto& c = client();
                c.profile = json::object();
                c.record["UserInfoFB"] = json::object();
                fail(f, type.value_or("unknown_error"));
            });
    } else if (a.status == "token_error") {
        // A second rejected token ends the flow, otherwise login and profile request could chase
        // each other for ever. The restart runs the same flow, so began and complete are called
        // again.
        if (f->restarted) return fail(f, "login_error");
        f->restarted = true;
        start(f);
    } else if (a.status == "get_error") {
        fail(f, "can_not_get_info_user");
    } else {
        fail(f, "login_error");
    }
}

// The friend list is an extra: a failed answer keeps the old list and reports nothing, and the
// login goes on without it.
void onFriends(const FlowPtr& f, const Facebook::GraphAnswer& a) {
    if (!current(f) || a.status != "get_success" || !a.data) return;
    client().record["ListFriends"] = *a.data;
    detail::writeRecord();
}

// The flag is written before the registration has succeeded, so that an "auto" login in the next
// run tries again even if this one is cut short.
void loggedIn(const FlowPtr& f) {
    auto& c = client();
    auto flag = c.record.find("isLoginfb");
    if (flag == c.record.end() || *flag != true) {
        c.record["isLoginfb"] = true;
        detail::writeRecord();
    }
    if (f->options.success) f->options.success();
    auto me = Facebook::getMe([f](const Facebook::GraphAnswer& a) { onProfile(f, a); });
    auto friends = Facebook::getListFriends([f](const Facebook::GraphAnswer& a) { onFriends(f, a); });
    // Kept so that clearUser can cancel them.
    c.loginRequests.push_back(me);
    c.loginRequests.push_back(friends);
}

// complete runs for each current answer, before the status is looked at, so it does not mean that
// the login succeeded.
void onLogin(const FlowPtr& f, const Facebook::LoginAnswer& a) {
    if (!current(f)) return;
    const auto& o = f->options;
    if (o.complete) o.complete();
    if (a.status == "login_device") {
        if (o.login_device) o.login_device(a.uri, a.user_code);
    } else if (a.status == "login_success" || a.status == "logged") {
        loggedIn(f);
    } else if (a.status == "logout") {
        if (o.logout) o.logout();
    } else if (a.status == "not_login") {
        if (o.ended) o.ended("not_login");
    } else {
        // A status with no branch of its own is passed on as the error type.
        fail(f, a.status);
    }
}

void start(const FlowPtr& f) {
    if (f->options.began) f->options.began();
    Facebook::LoginRequest request;
    // Nobody is shown a code at start-up: an automatic login never starts a device-code flow.
    request.allowDeviceCode = f->options.type != "auto";
    Facebook::login([f](const Facebook::LoginAnswer& a) { onLogin(f, a); }, request);
}

} // namespace

// Any type other than "normal" and "auto" does nothing and calls nothing back.
void loginFacebook(const LoginOptions& options) {
    auto& c = client();
    auto f = std::make_shared<Flow>();
    f->options = options;
    f->generation = c.generation;
    if (options.type == "normal") return start(f);
    if (options.type != "auto") return;
    auto flag = c.record.find("isLoginfb");
    // An automatic login goes on only if the record says the player was logged in, or for the
    // WinPhone action; otherwise it answers "not_login" without asking the social service.
    if ((flag != c.record.end() && *flag == true) || Facebook::getActionWinPhone()) return start(f);
    if (options.ended) options.ended("not_login");
}

void clearUser() {
    auto& c = client();
    c.loggedIn = false;
    c.infoUser = json::object();
    c.profile = json::object();
    c.record = json{{"UserInfoFB", json::object()}, {"isLoginfb", false}, {"ListFriends", json::array()}};
    detail::writeRecord();
    // The login under way is forgotten with the player: its requests are cancelled and its answers
    // ignored, so a late registration signs nobody in.
    auto& net = rt().service<engine::Network>();
    for (auto& h : c.loginRequests)
        net.cancel(h);
    c.loginRequests.clear();
    // The registration request is kept in the registry, not in loginRequests, so it has to be
    // cancelled separately.
    if (auto it = c.registry.find("inserUser"); it != c.registry.end()) {
        net.cancel(it->second);
        c.registry.erase(it);
    }
    ++c.generation;
    Facebook::logout();
}

// Reads the flag of this run, not the record's, which may already be true from an earlier run or
// before the registration is answered.
bool isLoginfb() {
    return client().loggedIn;
}

json stateRecord() {
    return client().record;
}

void setLoginWithPrompts(PromptedLogin login) {
    client().prompted = std::move(login);
}

void loginWithPrompts(const std::string& type, std::function<void()> onOk) {
    auto& c = client();
    if (c.prompted) return c.prompted(type, std::move(onOk));
    // Only "success" runs onOk; "not_login" and errors drop it silently.
    loginFacebook({.type = type, .ended = [onOk](const std::string& t) {
                       if (t == "success" && onOk) onOk();
                   }});
}

} // namespace libActivity
