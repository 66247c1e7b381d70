/*
 * Logs a user in to Facebook and reads the profile and friend list from the graph service. login
 * tries the token in memory, then the token file, then the platform's own route: a stored event or
 * a web page on WinPhone, the plug-in on phones, a device code elsewhere. A token won from the
 * plug-in or a device code is kept in memory and in the file, and getMe and getListFriends send
 * the one in memory. The shared state sits in Client, whose two counters let callbacks recognise
 * that their login has been replaced or ended.
 */
#include "activity/Facebook.h"

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/files/files.h"
#include "engine/settings/settings.h"
#include "engine/social/social_login.h"
#include "libraries/libFunction/network.h"
#include "libraries/libString/libString.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

namespace Facebook {
namespace {

using nlohmann::json;

constexpr const char* kTokenFile = "token.sys";
constexpr const char* kProfileFields = "name,gender,first_name,last_name,middle_name,email";
constexpr const char* kFriendFields = "name,gender,first_name,last_name,middle_name,installed";
constexpr int kMaxFriendPages = 50;

// The last "facebook" event seen on WinPhone. A field missing from the event is held as "", which
// the readers treat as absent.
struct StoredEvent {
    std::string action, type, phase, token;
};

// The state that the functions here share through client(). The WinPhone listener is registered by
// the constructor, so an event sent before this object exists is not stored.
struct Client : engine::Service {
    explicit Client(engine::Runtime& r) : rt(r) {
        if (platform() == "WinPhone")
            rt.addEventListener(scope, "facebook", [this](engine::Event& e) {
                StoredEvent s;
                s.action = e.extra.optString("action").value_or("");
                s.type = e.extra.optString("type").value_or("");
                s.phase = e.extra.optString("phase").value_or("");
                s.token = e.extra.optString("token").value_or("");
                stored = s;
                return false;
            });
    }
    std::string platform() const { return rt.config().platform; }
    bool phone() const { return platform() == "Android" || platform() == "iPhone OS"; }
    // tvOS gives an app no lasting Documents folder, so the token goes to a folder the system may
    // empty, after which the user has to log in again.
    engine::Folder tokenFolder() const {
        return platform() == "tvOS" ? engine::Folder::Temporary : engine::Folder::Documents;
    }
    double timeout() const { return variant == Variant::Second ? 10 : 0; }

    engine::Runtime& rt;
    std::string appId = "_FB_APP_ID";
    // No value means logged out, whatever the token file holds.
    std::optional<std::string> token;
    std::optional<StoredEvent> stored;
    engine::TimerPtr tmrLoginDevice;
    // Serves the request for the code first and then each poll in turn, so cancelLoginDevice has a
    // single handle to cancel.
    engine::RequestHandle requestIdLoginDevice;
    int flow = 0;   // the running device-code flow; answers of older ones are ignored
    int plugin = 0; // the plug-in login whose answers count; a logout ends it
    // Live and Second differ, among other things, in the request timeout, the probe before a login
    // and which failures the listener hears about.
    Variant variant = Variant::Live;
    // Declared last and so destroyed first: what it owns ends while the fields used by the
    // callbacks still exist.
    engine::Scope scope;
};

Client& client() {
    return rt().service<Client>();
}

engine::Network& net() {
    return rt().service<engine::Network>();
}

// Gives "" when the setting is empty. Otherwise it adds the slash a base may lack, so paths are
// passed without a leading one.
std::string graphUrl(const std::string& path) {
    std::string base = rt().service<engine::Settings>().get(setting::GraphUrl);
    if (base.empty()) return "";
    if (base.back() != '/') base += '/';
    return base + path;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : ",") + p;
    return out;
}

// A missing file and a blank one both mean that no login was kept; dropToken relies on this, as it
// empties the file instead of deleting it. Trimming keeps a trailing newline out of the token.
std::optional<std::string> readTokenFile() {
    auto text = rt().service<engine::Files>().readText(kTokenFile, client().tokenFolder());
    if (!text) return std::nullopt;
    std::string t = libString::trim(*text);
    if (t.empty()) return std::nullopt;
    return t;
}

// A failed write is only logged: the token in memory goes on working for this run.
void writeTokenFile(const std::string& value) {
    // The files service writes through a private temporary and a rename, mode 0600.
    if (!rt().service<engine::Files>().writeText(kTokenFile, value, client().tokenFolder()))
        engine::log("Facebook: the login could not be kept for the next run");
}

// A request that carries a secret goes out only where secretMayGoTo allows; anywhere else it fails
// at once, the way an unreachable address does.
engine::RequestHandle send(const std::string& url, const std::string& method, bool secret,
                           engine::ReplyListener listener) {
    auto& c = client();
    if (secret && !url.empty() && !secretMayGoTo(url)) {
        rt().logOnce("graph-plain-http", std::string("Facebook: the setting ") + setting::GraphUrl +
                                             " is not https; the login stays offline");
        return net().request(c.scope, "", {.method = method}, std::move(listener));
    }
    return net().request(c.scope, url, {.method = method, .timeoutSeconds = c.timeout()},
                         std::move(listener));
}

// Reads the token at the moment of the call, so keepToken has to run before a "login_success"
// answer is built. Other statuses leave AccessToken unset.
LoginAnswer answer(const std::string& status, const std::string& action) {
    LoginAnswer a;
    a.platform = client().platform();
    a.status = status;
    a.action = action;
    if (status == "logged" || status == "login_success") a.AccessToken = client().token.value_or("");
    return a;
}

// A non-empty action in the stored event wins over the caller's, since loginWinPhone sends the
// action out inside its redirect address.
std::string winPhoneAction(const std::string& action) {
    auto& c = client();
    if (c.platform() == "WinPhone" && c.stored && !c.stored->action.empty()) return c.stored->action;
    return action;
}

void keepToken(const std::string& value) {
    client().token = value;
    writeTokenFile(value);
}

// A plug-in's (or a stored WinPhone event's) answer.
void pluginAnswer(const engine::LoginEvent& e, std::string action, const LoginListener& listener) {
    auto& c = client();
    auto say = [&](const std::string& status) {
        if (listener) listener(answer(status, action));
    };
    // Only Live sends this probe, and the token and its file stay as they are. In Second an error
    // goes on to the checks below, where one with neither a logout phase nor a session token ends
    // in "login_error".
    if (e.isError && c.variant == Variant::Live) {
        // Tell a dead connection from a refused login by one request to the graph service.
        send(graphUrl(""), "POST", false, [listener, action](const engine::NetworkReply& r) {
            if (listener) listener(answer(r.isError ? "network_error" : "login_error", action));
        });
        return;
    }
    // In Second a logout phase ends here without a word to the listener.
    if (e.phase == "logout") {
        if (c.variant == Variant::Live) say("logout");
        return;
    }
    if (e.type == "session" && e.phase == "login" && !e.token.empty()) {
        publishInstall();
        keepToken(e.token);
        say("login_success");
        return;
    }
    // Also raises the plug-in counter, so a further callback from the same plug-in login is
    // ignored.
    logout();
    say("login_error");
}

// Asks for a device code, hands the user's part of it to the listener as "login_device", then
// polls on a timer until a token comes, the code runs out or the flow is cancelled. The listener
// can therefore be called several times for one login.
void deviceLogin(const LoginListener& listener, const LoginRequest& req) {
    auto& c = client();
    if (!req.allowDeviceCode) {
        if (listener) listener(answer("not_login", req.action));
        return;
    }
    cancelLoginDevice();
    // Each callback below carries this number by value. A later login or cancel raises c.flow, and
    // a callback with an older number returns before it touches the state or the listener.
    const int flow = ++c.flow;
    std::string action = req.action;
    std::string url = graphUrl("oauth/device");
    if (!url.empty())
        url += "?type=device_code&client_id=" + libString::encodeUrl(c.appId) +
               "&scope=" + libString::encodeUrl(joined(req.permissions));
    c.requestIdLoginDevice =
        send(url, "POST", false, [listener, action, flow](const engine::NetworkReply& r) {
            auto& c = client();
            if (flow != c.flow) return;
            // Frees the field for the polls, which the timer starts only when no request is
            // pending in it.
            c.requestIdLoginDevice = {};
            auto say = [&](const std::string& status, const DeviceCode* dc = nullptr) {
                if (!listener) return;
                LoginAnswer a = answer(status, action);
                if (dc) a.user_code = dc->user_code, a.uri = dc->uri;
                listener(a);
            };
            if (r.isError) return say(c.variant == Variant::Second ? "login_error" : "network_error");
            auto dc = r.status == 200 && r.response ? readDeviceCode(*r.response) : std::nullopt;
            if (!dc) return say("login_error");
            say("login_device", &*dc);
            if (flow != c.flow) return; // the listener cancelled the flow
            // The extra tick is the one that reports the expiry. With 420 and 5 there are 85:
            // ticks 1 to 84 may poll, the last at 420 seconds, and tick 85 ends the flow at 425.
            const int ticks = dc->expires_in / dc->interval + 1;
            std::string code = dc->code;
            c.tmrLoginDevice = c.rt.timers().performWithDelay(
                c.scope, dc->interval * 1000.0,
                [listener, action, flow, ticks, code](engine::TimerEvent& te) {
                    auto& c = client();
                    if (flow != c.flow) return;
                    if (te.count >= ticks) {
                        // The flow is ended before the listener hears of it, so a login started
                        // from inside the listener is not cancelled by this one.
                        cancelLoginDevice();
                        if (listener) listener(answer("expires_login_device", action));
                        return;
                    }
                    // A tick skipped here still counts towards the limit, so slow replies do not
                    // stretch the life of the code.
                    if (c.requestIdLoginDevice.pending()) return; // one poll in flight at a time
                    std::string poll = graphUrl("oauth/device") +
                                       "?type=device_token&client_id=" + libString::encodeUrl(c.appId) +
                                       "&code=" + libString::encodeUrl(code);
                    c.requestIdLoginDevice =
                        send(poll, "POST", true, [listener, action, flow](const engine::NetworkReply& r) {
                            auto& c = client();
                            if (flow != c.flow) return;
                            c.requestIdLoginDevice = {};
                            // A failed poll does not end the flow; the next tick asks again. In
                            // Live the listener may thus hear "network_error" more than once
                            // before the final answer.
                            if (r.isError) {
                                if (c.variant == Variant::Live && listener)
                                    listener(answer("network_error", action));
                                return;
                            }
                            // A refusal or an unreadable body looks the same as a login still
                            // pending, and such a flow ends through the tick limit.
                            auto token =
                                r.status == 200 && r.response ? readPolledToken(*r.response) : std::nullopt;
                            if (!token) return; // still pending
                            // Comes first so that the timer is stopped and the flow number
                            // outdated before the listener runs; "login_success" is then the last
                            // answer of this flow.
                            cancelLoginDevice();
                            publishInstall();
                            keepToken(*token);
                            if (listener) listener(answer("login_success", action));
                        });
                },
                ticks);
        });
}

// Accepts whole numbers written either way, such as 5 or 5.0, and refuses 5.5 and the text "5". On
// false, out is left untouched and the caller supplies its own default.
bool wholeSecondsIn(const json& v, int lo, int hi, int& out) {
    if (!v.is_number_integer() &&
        !(v.is_number_float() && v.get<double>() == static_cast<long long>(v.get<double>())))
        return false;
    double d = v.get<double>();
    // The range is tested on the double, before the cast, so a value too large for int is refused
    // and not cut down.
    if (d < lo || d > hi) return false;
    out = static_cast<int>(d);
    return true;
}

// Clears the stored WinPhone event as well, because the next login would otherwise take the old
// token from it again.
void dropToken() {
    auto& c = client();
    c.token.reset();
    c.stored.reset();
    writeTokenFile("");
}

// One graph GET: "get_success" through ok(), else the failure answer after the rules on the token:
// a rejected token is dropped, a failed connection keeps it.
GraphAnswer graphAnswer(const std::string& status) {
    GraphAnswer a;
    a.platform = client().platform();
    // Copied when the answer is built. The reply handlers build it before they call dropToken, so
    // a "token_error" answer still shows the token that was refused.
    a.AccessToken = client().token;
    a.status = status;
    a.isError = status != "get_success";
    return a;
}

std::string graphQuery(const char* fields) {
    return "?fields=" + libString::encodeUrl(fields) +
           "&access_token=" + libString::encodeUrl(client().token.value_or(""));
}

// Carries one friend-list query from page to page. The reply callbacks share it, and the listener
// is called once, with the whole list or with a failure.
struct FriendPaging {
    GraphListener listener;
    json list = json::array();
    std::vector<std::string> seen;
    int pages = 0;
};

// Declared ahead because the two functions call each other: askFriendPage sends a request, and
// friendPage reads the reply and may ask for the next page.
void friendPage(const std::shared_ptr<FriendPaging>& paging, const engine::NetworkReply& r);

engine::RequestHandle askFriendPage(const std::shared_ptr<FriendPaging>& paging, const std::string& url) {
    // Noted before sending, so a page whose next link points back to itself is not fetched again.
    paging->seen.push_back(url);
    ++paging->pages;
    return send(url, "GET", true, [paging](const engine::NetworkReply& r) { friendPage(paging, r); });
}

void friendPage(const std::shared_ptr<FriendPaging>& paging, const engine::NetworkReply& r) {
    // Friends gathered from earlier pages are not passed on when a later page fails. The listener
    // comes last, so it finds the token already dropped and can start a new login.
    auto fail = [&](const std::string& status, const json* error) {
        GraphAnswer a = graphAnswer(status);
        if (error) a.error = std::make_shared<json>(*error);
        if (status == "token_error") dropToken();
        if (paging->listener) paging->listener(a);
    };
    auto page = !r.isError && r.response ? engine::decodeJson(*r.response) : std::nullopt;
    // A body that is not JSON says nothing about the token, so it is treated like a failed
    // connection and the token stays.
    if (!page) return fail("get_error", nullptr);
    // Valid JSON without a data array is taken as a refused token, even when it holds no error
    // object.
    if (!page->is_object() || !page->contains("data") || !(*page)["data"].is_array()) {
        const json* err = page->is_object() && page->contains("error") ? &(*page)["error"] : nullptr;
        return fail("token_error", err);
    }
    for (auto& f : (*page)["data"])
        if (f.is_object()) paging->list.push_back(f);
    // The next page is followed only on the configured graph host, never twice, and not for ever.
    std::string next;
    if (auto p = page->find("paging"); p != page->end() && p->is_object())
        if (auto n = p->find("next"); n != p->end() && n->is_string()) next = n->get<std::string>();
    // When a link is not followed, the query still ends in "get_success" with what was gathered.
    // At the limit of 50, for example, the link on page 50 is left alone.
    bool follow = !next.empty() && paging->pages < kMaxFriendPages &&
                  engine::originOf(next) == engine::originOf(graphUrl("")) &&
                  std::find(paging->seen.begin(), paging->seen.end(), next) == paging->seen.end();
    if (follow) {
        askFriendPage(paging, next);
        return;
    }
    GraphAnswer a = graphAnswer("get_success");
    // The list can be moved out because no further page will be asked for.
    a.data = std::make_shared<json>(std::move(paging->list));
    // Taken from the last page read; a summary on an earlier page is not looked at.
    if (auto s = page->find("summary"); s != page->end() && s->is_object())
        if (auto t = s->find("total_count"); t != s->end() && t->is_number_integer())
            a.total_count = t->get<long long>();
    if (paging->listener) paging->listener(a);
}

// The second client's connection probe: the probe-host setting ("host" or "host:port", port 80
// unless given), or a public web host when it is unset.
bool probeBeforeLogin() {
    std::string host = rt().service<engine::Settings>().get(setting::ProbeHost);
    int port = 80;
    // A port is split off only when there is exactly one colon, so a bare IPv6 address such as ::1
    // stays whole.
    if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(':') == colon) {
        std::string digits = host.substr(colon + 1);
        // At most five digits reach stoi, which keeps it from throwing on overflow. A bad port
        // makes login answer "network_error".
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        port = std::stoi(digits);
        host = host.substr(0, colon);
    }
    return libFunction::isNetworkConnection(host, port);
}

} // namespace

void setVariant(Variant variant) {
    client().variant = variant;
}

// Allows https to any host, and plain http only to this machine. The host must match one of the
// three names exactly, so a longer name that merely begins with localhost is refused.
bool secretMayGoTo(const std::string& url) {
    if (!engine::isHttpUrl(url)) return false;
    std::string origin = engine::originOf(url);
    if (origin.rfind("https://", 0) == 0) return true;
    std::string host = engine::hostOf(url);
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

// The code, the user's code and the address must all be present and acceptable, or the whole body
// is refused. The two times are optional and fall back to defaults.
std::optional<DeviceCode> readDeviceCode(const std::string& body) {
    auto v = engine::decodeJson(body);
    if (!v || !v->is_object()) return std::nullopt;
    DeviceCode dc;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = v->find(key);
        if (it == v->end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto code = text("code");
    auto user = text("user_code");
    auto uri = text("verification_uri");
    if (!code || code->empty() || !user || user->empty() || user->size() > 64 || !uri ||
        !engine::checkLink(*uri))
        return std::nullopt;
    dc.code = *code, dc.user_code = *user, dc.uri = *uri;
    // The fallback keeps interval at 1 or more, which deviceLogin needs because it divides by it.
    // An interval of 90 lies outside 1 to 60 and so becomes 5.
    if (auto it = v->find("interval"); it == v->end() || !wholeSecondsIn(*it, 1, 60, dc.interval))
        dc.interval = 5;
    if (auto it = v->find("expires_in"); it == v->end() || !wholeSecondsIn(*it, 1, 1800, dc.expires_in))
        dc.expires_in = 420;
    return dc;
}

// Refuses spaces and control characters, so an accepted token comes back unchanged through the
// trimming in readTokenFile.
std::optional<std::string> readPolledToken(const std::string& body) {
    auto v = engine::decodeJson(body);
    if (!v || !v->is_object()) return std::nullopt;
    auto it = v->find("access_token");
    if (it == v->end() || !it->is_string()) return std::nullopt;
    std::string t = it->get<std::string>();
    if (t.empty() || t.size() > 4096) return std::nullopt;
    // Read as unsigned, since with a signed char a byte above 0x7F would be negative and fail the
    // first test.
    for (unsigned char ch : t)
        if (ch <= 0x20 || ch == 0x7F) return std::nullopt;
    return t;
}

void init(const std::string& appId) {
    auto& c = client();
    c.appId = appId.empty() ? "_FB_APP_ID" : appId;
    // Only the copy in memory goes. The token file stays, and the next login can pick it up.
    c.token.reset();
}

// The listener may run before login returns, as with a known token or a failed probe, or later
// from a plug-in, timer or network reply. Callers have to be ready for both.
void login(LoginListener listener, const LoginRequest& request) {
    auto& c = client();
    // A new login ends a device-code flow that is still waiting.
    cancelLoginDevice();
    if (c.token) {
        if (listener) listener(answer("logged", winPhoneAction(request.action)));
        return;
    }
    // Comes before the file is read, so in Second a failed probe gives "network_error" even when a
    // saved token exists.
    if (c.variant == Variant::Second && !probeBeforeLogin()) {
        if (listener) listener(answer("network_error", request.action));
        return;
    }
    // The saved token is accepted without asking the graph service. If it is no longer valid, the
    // first getMe or getListFriends finds out and drops it.
    if (auto saved = readTokenFile()) {
        c.token = *saved;
        if (listener) listener(answer("login_success", winPhoneAction(request.action)));
        return;
    }
    const std::string platform = c.platform();
    if (platform == "WinPhone") {
        if (c.stored && !c.stored->type.empty()) {
            engine::LoginEvent e;
            e.type = c.stored->type, e.phase = c.stored->phase, e.token = c.stored->token;
            pluginAnswer(e, winPhoneAction(request.action), listener);
            return;
        }
        // The listener is not called on this path. The result arrives as a "facebook" event, which
        // a later call to login reads from c.stored.
        loginWinPhone(request.action, request.permissions);
        return;
    }
    if (c.phone()) {
        auto& plugin = rt().service<engine::SocialLogin>();
        if (!plugin.available()) {
            // Nothing waits for ever: without a plug-in the login fails on the next frame.
            std::string action = request.action;
            rt().timers().performWithDelay(c.scope, 0, [listener, action] {
                if (listener) listener(answer("login_error", action));
            });
            return;
        }
        std::string action = request.action;
        // A second plug-in login raises the counter too, so only the newest one is answered and
        // the earlier listener hears nothing more.
        const int session = ++c.plugin;
        auto answered = c.scope.wrap([listener, action, session](const engine::LoginEvent& e) {
            // The plug-in's word on our own logout is no answer to this login.
            if (session == client().plugin) pluginAnswer(e, action, listener);
        });
        // The newer interface when the plug-in has it; the older one takes the app id first.
        if (plugin.hasNewerInterface())
            plugin.login(request.permissions, answered);
        else
            plugin.loginOlder(c.appId, request.permissions, answered);
        return;
    }
    deviceLogin(listener, request);
}

void loginWinPhone(const std::string& action, const std::vector<std::string>& permissions,
                   const std::string& redirectBase) {
    auto& c = client();
    std::string web = rt().service<engine::Settings>().get(setting::SocialWebUrl);
    if (web.empty()) return;
    if (web.back() != '/') web += '/';
    // With app id 123, no redirectBase and an empty action, the scheme becomes fb123 and the
    // action connect.
    std::string redirect = (redirectBase.empty() ? "fb" + c.appId : redirectBase) +
                           "://authorize?action=" + (action.empty() ? "connect" : action);
    std::string url = web + "dialog/oauth?_rdr=p&client_id=" + c.appId + "&redirect_uri=" + redirect +
                      "&scope=" + joined(permissions) + "&response_type=token";
    rt().service<engine::Device>().openLink(url);
}

void logout() {
    auto& c = client();
    cancelLoginDevice();
    // Raised before the plug-in is told to log out, so a callback it makes during that call is
    // already out of date.
    ++c.plugin;
    dropToken();
    if (c.phone()) {
        auto& plugin = rt().service<engine::SocialLogin>();
        if (plugin.available()) plugin.logout();
    }
}

// Ends the flow without telling its listener. Raising the counter also covers a callback that the
// two cancels below no longer stop.
void cancelLoginDevice() {
    auto& c = client();
    ++c.flow;
    if (c.tmrLoginDevice) c.tmrLoginDevice->cancel();
    c.tmrLoginDevice.reset();
    net().cancel(c.requestIdLoginDevice);
    c.requestIdLoginDevice = {};
}

// The timer exists only once a code has arrived, so this is still false while the code itself is
// being requested.
bool isLoginDeviceRunning() {
    auto& c = client();
    return c.tmrLoginDevice && !c.tmrLoginDevice->isDone();
}

// Does nothing except on phones. The older interface needs the app id, so init has to come first.
void publishInstall() {
    auto& c = client();
    if (!c.phone()) return;
    auto& plugin = rt().service<engine::SocialLogin>();
    if (plugin.hasNewerInterface())
        plugin.publishInstall();
    else if (plugin.available())
        plugin.publishInstallOlder(c.appId);
}

namespace {
// Without a token a graph request answers "token_error" inside the call, the token file emptied.
bool answeredWithoutToken(const GraphListener& listener) {
    // A true result from this function means the listener has had its answer and the caller must
    // send nothing.
    if (client().token) return false;
    dropToken();
    if (listener) listener(graphAnswer("token_error"));
    return true;
}
} // namespace

engine::RequestHandle getMe(GraphListener listener) {
    if (answeredWithoutToken(listener)) return {};
    return send(graphUrl("me/") + graphQuery(kProfileFields), "GET", true,
                [listener](const engine::NetworkReply& r) {
                    // There are three outcomes: no readable JSON gives "get_error" and keeps the
                    // token, an object with a string or integer id is the profile, and anything
                    // else counts as a refused token.
                    auto v = !r.isError && r.response ? engine::decodeJson(*r.response) : std::nullopt;
                    GraphAnswer a;
                    if (!v) {
                        a = graphAnswer("get_error");
                    } else if (v->is_object() && v->contains("id") &&
                               ((*v)["id"].is_string() || (*v)["id"].is_number_integer())) {
                        a = graphAnswer("get_success");
                        a.data = std::make_shared<json>(std::move(*v));
                    } else {
                        a = graphAnswer("token_error");
                        if (v->is_object() && v->contains("error"))
                            a.error = std::make_shared<json>((*v)["error"]);
                        dropToken();
                    }
                    if (listener) listener(a);
                });
}

engine::RequestHandle getListFriends(GraphListener listener) {
    if (answeredWithoutToken(listener)) return {};
    auto paging = std::make_shared<FriendPaging>();
    paging->listener = std::move(listener);
    // The returned handle belongs to the request for the first page.
    return askFriendPage(paging, graphUrl("me/friends/") + graphQuery(kFriendFields));
}

// Looks only in memory: a token saved by an earlier run appears here after login has read the
// file.
std::optional<std::string> getAccessToken() {
    return client().token;
}

bool isFacebookWinPhone() {
    auto& c = client();
    if (c.variant == Variant::Second && c.platform() != "WinPhone") return false;
    // The event is stored only by the WinPhone listener, so this is false on other platforms in
    // Live as well.
    return c.stored.has_value();
}

std::optional<std::string> getActionWinPhone() {
    auto& c = client();
    // The first test must stay first: it makes sure that c.stored holds a value before it is
    // dereferenced.
    if (!isFacebookWinPhone() || c.stored->action.empty()) return std::nullopt;
    return c.stored->action;
}

} // namespace Facebook
