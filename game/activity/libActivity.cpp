// The feed service's twelve actions, the paging cursors and the request registry.
#include <algorithm>
#include <chrono>

#include "activity/Facebook.h"
#include "activity/libActivity_state.h"
#include "activity/libFunction.h"
#include "engine/core/json.h"
#include "engine/device/device.h"
#include "engine/settings/settings.h"
#include "libraries/libFunction/network.h"
#include "libraries/libString/libString.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

namespace libActivity {

namespace detail {

Client::Client(engine::Runtime& r) : rt(r) {
    auto info = rt.service<engine::Device>().info();
    // A 1080 by 1920 screen gives "1080x1920"; a width of zero or less leaves the resolution
    // empty. The width alone is tested.
    device = {info.platformName, info.identifier, info.model,
              info.pixelWidth > 0 ? std::to_string(info.pixelWidth) + "x" + std::to_string(info.pixelHeight)
                                  : "",
              info.architecture};
    record = defaultRecord();
    // The run's clock: the time the client was made, moved on by engine time (tests set their own).
    long long start =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Engine time is in milliseconds and is cut to whole seconds, so 2500 adds 2. The lambda
    // captures this, so the client must stay at one address while the clock is in use.
    clock = [this, start] { return start + static_cast<long long>(rt.now() / 1000); };
    genderDraw.seed(rt.random()());
}

Client& client() {
    return rt().service<Client>();
}

} // namespace detail

using detail::client;

namespace {

using libFunction::NetworkEvent;
using Checked = std::function<void(const NetworkEvent&, std::optional<json>)>;

// Read from the settings on every request, so a changed key applies from the next one.
std::string feedKey() {
    return rt().service<engine::Settings>().get(setting::FeedKey);
}

// One action: a POST whose query carries the key, the action and the time, its body the pairs
// built by the caller. The handle is kept under the operation's name.
engine::RequestHandle post(const std::string& name, const std::string& action,
                           const libString::QueryBuilder& body, Checked done) {
    auto& c = client();
    std::string key = feedKey();
    std::string url;
    // Without a server or a key the address stays empty, yet the request is still handed to
    // networkRequest and gets a handle. "index.php" is appended directly, so UrlServer has to end
    // with a slash.
    if (!c.UrlServer.empty() && !key.empty())
        url = c.UrlServer + "index.php?key_hash=" + libString::encodeUrl(key) + "&action=" + action +
              "&time=" + std::to_string(nowSeconds());
    // The query carries the key, so the finished address is tested before anything is sent, and a
    // refused one is emptied.
    if (!url.empty() && !Facebook::secretMayGoTo(url)) {
        rt().logOnce("feed-plain-http", std::string("libActivity: the setting ") + setting::ServerUrl +
                                            " is not https; the feed stays offline");
        url.clear();
    }
    // The key is captured by value: the reply is checked with the key the request was sent with,
    // even if the setting changes in between.
    auto handle = libFunction::networkRequest(
        c.scope, url, "POST",
        [action, key, done](const NetworkEvent& e) {
            std::optional<json> checked;
            // The reply is checked when the transport reports no error and there is a response.
            // Otherwise checked stays empty, which the callers treat as a failure.
            if (!e.error && e.response) checked = checkReply(action, *e.response, key);
            done(e, std::move(checked));
        },
        body.get(), 10.0);
    // A later request of the same name takes over the slot, so cancelling by name reaches the
    // latest one.
    c.registry[name] = handle;
    return handle;
}

// A transport error keeps its own text; a request that went through but left no checked reply
// becomes "unknown_error". The data is a shared constant copy, so it outlives the network event.
Answer answerOf(const NetworkEvent& e, const std::optional<json>& checked) {
    Answer a;
    a.status = e.status;
    a.error = e.error;
    if (!a.error && !checked) a.error = "unknown_error";
    if (checked) a.data = std::make_shared<const json>(*checked);
    return a;
}

// Forgets the handle without cancelling the request behind it.
void clearSlot(const std::string& name) {
    client().registry.erase(name);
}

// The newest cursor moves upwards or stays: from 90, id 85 leaves 90 and id 95 makes it 95. An
// empty cursor takes the id as it is.
void outwardsNewest(Cursors& c, long long id) {
    c.newest = c.newest ? std::max(*c.newest, id) : id;
}
// The mirror case: from 71, id 75 leaves 71 and id 60 makes it 60.
void outwardsOldest(Cursors& c, long long id) {
    c.oldest = c.oldest ? std::min(*c.oldest, id) : id;
}

// Without a feed user a write starts the prompted login, answers its failure at once and sends
// nothing; OK on the login's success box answers the write's success path.
bool startLoginInstead(std::function<void()> onLoggedIn, std::function<void()> failNow) {
    // False lets the caller go on with its request; true means the callbacks are already dealt
    // with and the caller must return.
    if (getUserId()) return false;
    loginWithPrompts("normal", std::move(onLoggedIn));
    // Runs without waiting for the login, so a caller can hear the failure first and
    // "login_success" later. The first answer is therefore not necessarily the last.
    failNow();
    return true;
}

bool emptyText(const std::optional<std::string>& s) {
    return !s || s->empty();
}

libString::QueryBuilder form() {
    return libString::createQueryString("POST");
}

// Ids go into the form as doubles, which hold whole numbers exactly up to 2^53. Without a user
// this gives 0.
double userId() {
    return static_cast<double>(getUserId().value_or(0));
}

// With cursors 71 to 90, "bottom" sends id_start=71 and "top" sends id_end=90. Any other mode, or
// an empty cursor, adds nothing and so asks for a first page.
void pageBy(libString::QueryBuilder& b, const Cursors& c, const std::string& mode) {
    if (mode == "bottom" && c.oldest) b.add("id_start", static_cast<double>(*c.oldest));
    if (mode == "top" && c.newest) b.add("id_end", static_cast<double>(*c.newest));
}

// Likes, deletes: the same road with their own answers.
engine::RequestHandle itemAction(const std::string& name, const std::string& action, const char* idKey,
                                 std::optional<long long> id, OnSuccess onSuccess, OnFail onFail, bool like) {
    auto loggedIn = [onSuccess] {
        if (onSuccess) onSuccess({.type = "login_success"});
    };
    // A refused like fails without a reason, a refused delete with "not_login".
    auto failNow = [onFail, like] {
        if (!onFail) return;
        onFail(like ? std::nullopt : std::optional<std::string>("not_login"));
    };
    if (startLoginInstead(loggedIn, failNow)) {
        clearSlot(name);
        return {};
    }
    // The login test comes first, so a missing id is noticed only for a known user. Likes and
    // deletes both fail here without a reason.
    if (!id) {
        clearSlot(name);
        if (onFail) onFail(std::nullopt);
        return {};
    }
    auto b = form();
    b.add(idKey, static_cast<double>(*id));
    b.add("UserId", userId());
    return post(name, action, b, [onSuccess, onFail, like](const NetworkEvent& e, std::optional<json> r) {
        // A like is judged by having a checked reply, not by its result number. Reading state
        // throws if it is not a string, so checkReply has to turn such replies away beforehand.
        if (like) {
            if (!e.error && r) {
                if (onSuccess) onSuccess({.type = "like_success", .state = (*r)["state"].get<std::string>()});
            } else if (onFail) {
                onFail(std::nullopt);
            }
            return;
        }
        // The order matters: the transport error is reported first, then a reply that failed its
        // check, and only then is the result read, since r is empty in the earlier cases.
        if (e.error) {
            if (onFail) onFail(e.error);
        } else if (!r) {
            if (onFail) onFail("unknown_error");
        } else if (resultOf(*r) != 1.0) {
            if (onFail) onFail("unable_delete");
        } else if (onSuccess) {
            onSuccess({.type = "delete_success"});
        }
    });
}

engine::RequestHandle editAction(const std::string& name, const std::string& action, const char* idKey,
                                 std::optional<long long> id, const std::optional<std::string>& contents,
                                 Callback callback) {
    auto loggedIn = [callback] {
        if (callback) callback({.type = "login_success"});
    };
    auto failNow = [callback] {
        if (callback) callback({.error = "not_login"});
    };
    // Being logged out wins over empty input: without a user, an empty edit answers "not_login",
    // not "empty_data".
    if (startLoginInstead(loggedIn, failNow)) return {};
    if (emptyText(contents) || !id) {
        if (callback) callback({.error = "empty_data"});
        return {};
    }
    auto b = form();
    b.add("data", json{{idKey, *id}, {"UserId", getUserId().value_or(0)}, {"Contents", *contents}});
    // Contents is the caller's reference and may be gone when the reply arrives, so the callback
    // keeps its own copy.
    std::string sent = *contents;
    return post(name, action, b, [callback, sent](const NetworkEvent& e, std::optional<json> r) {
        Answer a = answerOf(e, r);
        if (!e.error && r) {
            // Only result 1 hands the sent text back in the answer, so a caller can update its row
            // without loading it again. Any other result keeps the reply data but sets
            // "unable_edit".
            if (resultOf(*r) == 1.0) {
                a.error.reset();
                a.contents = sent;
            } else {
                a.error = "unable_edit";
            }
        }
        if (callback) callback(a);
    });
}

engine::RequestHandle insertAction(const std::string& name, const std::string& action, const json& record,
                                   bool ok, Callback callback, const char* idKey, Cursors& cursors) {
    auto loggedIn = [callback] {
        if (callback) callback({.type = "login_success"});
    };
    auto failNow = [callback] {
        if (callback) callback({.error = "not_login"});
    };
    if (startLoginInstead(loggedIn, failNow)) return {};
    // The callers work out ok from their own required fields; it is tested after the login, as in
    // editAction.
    if (!ok) {
        if (callback) callback({.error = "empty_data"});
        return {};
    }
    json data = record;
    // Replaces the 0 the callers put in, now that a user is known to exist.
    data["UserId"] = getUserId().value_or(0);
    auto b = form();
    b.add("data", data);
    // The reply writes through this pointer, so the cursors must outlive the request. Both callers
    // pass members of the client, not locals.
    Cursors* which = &cursors;
    std::string id = idKey;
    return post(name, action, b, [callback, which, id](const NetworkEvent& e, std::optional<json> r) {
        if (!e.error && r) {
            long long made = (*r)["data"][id].get<long long>();
            // With cursors 71 to 90, a new id 91 gives 71 to 91, and the next "top" load sends
            // id_end=91. With empty cursors both ends become 91.
            outwardsNewest(*which, made);
            if (!which->oldest) which->oldest = made;
        }
        if (callback) callback(answerOf(e, r));
    });
}

} // namespace

long long nowSeconds() {
    return client().clock();
}

// The function must be callable: an empty one makes the next nowSeconds throw. It also sets the
// time sent with each request.
void setClock(std::function<long long()> clock) {
    client().clock = std::move(clock);
}

void init(const InitOptions& options) {
    auto& c = client();
    c.AppId = options.AppId;
    // An empty server address is accepted here; post then builds no address.
    c.UrlServer = options.UrlServer;
    c.FacebookAppId = options.FacebookAppId;
    // The feed's utilities come with the client; their first load clears the last run's avatars.
    activity::libFunction::load();
    Facebook::init(options.FacebookAppId);
    detail::readRecord();
}

engine::RequestHandle loadListTopic(const std::string& mode, std::optional<int> limit, Callback callback) {
    auto& c = client();
    // Starting over clears the cursors before the request goes out, so they stay empty if it
    // fails.
    if (mode != "top" && mode != "bottom") c.topics = {};
    auto b = form();
    b.add("AppId", static_cast<double>(c.AppId));
    // Reading needs no login; the user is added only when known.
    if (getUserId()) b.add("UserId", userId());
    pageBy(b, c.topics, mode);
    if (limit) b.add("limit", static_cast<double>(*limit));
    return post("loadListTopic", "getlisttopic", b, [callback](const NetworkEvent& e, std::optional<json> r) {
        Answer a = answerOf(e, r);
        // An empty list leaves both the cursors and typeLoad untouched, so the callback sees an
        // answer without a direction.
        if (!e.error && r && !(*r)["list_topic"].empty()) {
            auto& cur = client().topics;
            const json& list = (*r)["list_topic"];
            // The list is taken as running from newest to oldest: its first id feeds the newest
            // cursor and its last id the oldest.
            long long first = list.front()["TopicId"].get<long long>();
            long long last = list.back()["TopicId"].get<long long>();
            // The reply, not the requested mode, decides the direction. A first page of 90 to 71
            // sets both cursors; a following page of 70 to 51 moves oldest to 51 and leaves newest
            // at 90.
            if (r->contains("id_end")) {
                a.typeLoad = "top";
                outwardsNewest(cur, first);
            } else {
                a.typeLoad = "bottom";
                if (!cur.newest) cur.newest = first;
                outwardsOldest(cur, last);
            }
        }
        if (callback) callback(a);
    });
}

engine::RequestHandle loadListComments(std::optional<long long> TopicId, const std::string& mode,
                                       std::optional<int> limit, Callback callback) {
    auto& c = client();
    // Without a topic nothing is sent and the callback is not called, so a caller must not wait
    // for it.
    if (!TopicId) {
        clearSlot("loadListComments");
        return {};
    }
    if (mode != "top" && mode != "bottom") c.comments = {};
    auto b = form();
    if (getUserId()) b.add("UserId", userId());
    b.add("TopicId", static_cast<double>(*TopicId));
    pageBy(b, c.comments, mode);
    if (limit) b.add("limit", static_cast<double>(*limit));
    return post("loadListComments", "getlistcomments", b,
                [callback](const NetworkEvent& e, std::optional<json> r) {
                    Answer a = answerOf(e, r);
                    if (!e.error && r && !(*r)["list_comments"].empty()) {
                        auto& cur = client().comments;
                        const json& list = (*r)["list_comments"];
                        long long first = list.front()["CommentId"].get<long long>();
                        long long last = list.back()["CommentId"].get<long long>();
                        // Comments name the directions the other way round from topics. With
                        // cursors 71 to 90, mode "bottom" sends id_start=71; a reply of 70 to 51
                        // carrying id_start is reported as "top" and moves oldest to 51.
                        if (r->contains("id_start")) {
                            a.typeLoad = "top";
                            outwardsOldest(cur, last);
                        } else if (r->contains("id_end")) {
                            a.typeLoad = "bottom";
                            outwardsNewest(cur, first);
                        } else {
                            // A reply with neither mark is a first page, so both ends are set from
                            // it.
                            a.typeLoad = "bottom";
                            outwardsOldest(cur, last);
                            outwardsNewest(cur, first);
                        }
                    }
                    if (callback) callback(a);
                });
}

engine::RequestHandle insertTopic(const std::optional<std::string>& contents, Callback callback) {
    auto& c = client();
    // Missing contents become an empty text just to build the record; the ok argument is then
    // false, so that record is not sent.
    return insertAction("insertTopic", "insertopic",
                        json{{"AppId", c.AppId}, {"UserId", 0}, {"Contents", contents.value_or("")}},
                        !emptyText(contents), std::move(callback), "TopicId", c.topics);
}

engine::RequestHandle insertComment(std::optional<long long> TopicId,
                                    const std::optional<std::string>& contents, Callback callback) {
    auto& c = client();
    // The 0 for a missing topic does not reach the server either, as ok also requires TopicId.
    return insertAction(
        "insertComment", "insertcomment",
        json{{"TopicId", TopicId.value_or(0)}, {"UserId", 0}, {"Contents", contents.value_or("")}},
        !emptyText(contents) && TopicId.has_value(), std::move(callback), "CommentId", c.comments);
}

engine::RequestHandle likeTopic(std::optional<long long> TopicId, OnSuccess onSuccess, OnFail onFail) {
    // The last argument picks the answers: true reports the new state on success and no reason on
    // failure.
    return itemAction("likeTopic", "liketopic", "TopicId", TopicId, std::move(onSuccess), std::move(onFail),
                      true);
}

engine::RequestHandle likeComment(std::optional<long long> CommentId, OnSuccess onSuccess, OnFail onFail) {
    return itemAction("likeComment", "likecomment", "CommentId", CommentId, std::move(onSuccess),
                      std::move(onFail), true);
}

engine::RequestHandle deleteTopic(std::optional<long long> TopicId, OnSuccess onSuccess, OnFail onFail) {
    // False selects the delete answers, where success needs result 1 and failures carry a reason,
    // except for a missing id.
    return itemAction("deleteTopic", "deletetopic", "TopicId", TopicId, std::move(onSuccess),
                      std::move(onFail), false);
}

engine::RequestHandle deleteComment(std::optional<long long> CommentId, OnSuccess onSuccess, OnFail onFail) {
    return itemAction("deleteComment", "deletecomment", "CommentId", CommentId, std::move(onSuccess),
                      std::move(onFail), false);
}

engine::RequestHandle editTopic(std::optional<long long> TopicId, const std::optional<std::string>& contents,
                                Callback callback) {
    return editAction("editTopic", "edittopic", "TopicId", TopicId, contents, std::move(callback));
}

engine::RequestHandle editComment(std::optional<long long> CommentId,
                                  const std::optional<std::string>& contents, Callback callback) {
    return editAction("editComment", "editcomment", "CommentId", CommentId, contents, std::move(callback));
}

engine::RequestHandle countCommentNotRead(std::function<void(int count)> callback) {
    auto& c = client();
    // Without a user the callback gets 0 before this function returns, and the returned handle is
    // empty.
    if (!getUserId()) {
        clearSlot("countCommentNotRead");
        if (callback) callback(0);
        return {};
    }
    auto b = form();
    b.add("AppId", static_cast<double>(c.AppId));
    b.add("UserId", userId());
    return post("countCommentNotRead", "countcommentnotread", b,
                [callback](const NetworkEvent& e, std::optional<json> r) {
                    // A failed request also counts as 0, so the callback cannot tell it from
                    // having nothing unread.
                    long long n = !e.error && r ? (*r)["count"].get<long long>() : 0;
                    // The cap keeps the value within an int: 3000000000 becomes 1000000000 before
                    // the cast.
                    if (callback) callback(static_cast<int>(std::min<long long>(n, 1'000'000'000)));
                });
}

engine::RequestHandle insertUser(const json& profile, OnSuccess onSuccess, OnFail onFail) {
    auto& c = client();
    // A known user is not sent again; the caller gets "exist" with the id at once.
    if (auto known = getUserId()) {
        clearSlot("inserUser");
        if (onSuccess) onSuccess({.type = "exist", .UserId = known});
        return {};
    }
    // Gives the value only for a non-empty string; a missing key, another type or "" counts as
    // absent.
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = profile.find(key);
        if (it == profile.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
            return std::nullopt;
        return it->get<std::string>();
    };
    // Fb_Id must be a non-empty string, while FullName may be empty but has to be a string. The
    // object test stands first because the later lookups by key need an object.
    if (!profile.is_object() || !text("Fb_Id") || !profile.contains("FullName") ||
        !profile["FullName"].is_string()) {
        clearSlot("inserUser");
        if (onFail) onFail("not_info");
        return {};
    }
    auto b = form();
    // A missing Email is sent as "" and a missing Gender as 0.
    b.add("infoUser", json{{"Fb_Id", profile["Fb_Id"]},
                           {"FullName", profile["FullName"]},
                           {"Email", profile.value("Email", json(""))},
                           {"Gender", profile.value("Gender", json(0))}});
    b.add("data_update", json{{"PlatformName", c.device.PlatformName},
                              {"DeviceId", c.device.DeviceId},
                              {"DeviceName", c.device.DeviceName},
                              {"Resolution", c.device.Resolution},
                              {"ChipSet", c.device.ChipSet}});
    // Remembered so that a reply arriving after the generation has changed is dropped; then
    // neither callback runs and infoUser is left alone.
    int generation = c.generation;
    return post("inserUser", "insertuser", b,
                [onSuccess, onFail, generation](const NetworkEvent& e, std::optional<json> r) {
                    auto& c = client();
                    if (generation != c.generation) return; // the player was forgotten meanwhile
                    if (!e.error && r) {
                        // Stored before onSuccess runs, because getUserId reads the id from
                        // infoUser.
                        c.infoUser = (*r)["infoUser"];
                        if (onSuccess) onSuccess({.type = "insert", .UserId = getUserId()});
                    } else if (onFail) {
                        onFail(e.error ? *e.error : "unknown_error");
                    }
                });
}

// This is the test for being logged in: only a whole number above zero counts. A missing UserId,
// 0, a negative number or the text "12" all give an empty result.
std::optional<long long> getUserId() {
    const json& u = client().infoUser;
    auto it = u.find("UserId");
    if (it == u.end() || !it->is_number_integer() || it->get<long long>() <= 0) return std::nullopt;
    return it->get<long long>();
}

json getUserInfo() {
    return client().infoUser;
}

json getUserInfoFB() {
    return client().profile;
}

// With a name, just that request is cancelled and an unknown name does nothing. Without one, all
// registered requests and the login requests are cancelled.
void cancelNetwork(const std::optional<std::string>& name) {
    auto& c = client();
    auto& net = rt().service<engine::Network>();
    if (name) {
        if (auto it = c.registry.find(*name); it != c.registry.end()) {
            net.cancel(it->second);
            c.registry.erase(it);
        }
        return;
    }
    for (auto& [n, h] : c.registry)
        net.cancel(h);
    c.registry.clear();
    for (auto& h : c.loginRequests)
        net.cancel(h);
    c.loginRequests.clear();
}

void gotoScene(const json& userInfo) {
    engine::Record params;
    // Scene parameters carry the user as JSON text, so the receiving scene has to decode it.
    params.set("UserInfo", engine::encodeJson(userInfo));
    rt().scenes().gotoScene("activity.activity", params);
}

Cursors topicCursors() {
    return client().topics;
}

Cursors commentCursors() {
    return client().comments;
}

bool isLogin() {
    return isLoginfb();
}

// Returns no handle; to stop the request, cancel it under the name "countCommentNotRead".
void getNumberUnread(const std::function<void(int)>& done) {
    countCommentNotRead(done);
}

} // namespace libActivity
