/*
 * Runs a local HTTP server that fakes an activity feed, a device login, a friends list and picture
 * hosting from lists held in memory. The constructor registers the routes, and they share one
 * state object guarded by its mutex. Feed and login requests wait out the configured delay, take
 * the lock, log themselves, and then send either a deliberately spoiled reply or one built from
 * the lists. Starting the server sets the base address, which must be known before the sample
 * topics are written. The public methods let a test change the mode, approve a login or read
 * counters while requests are being served.
 */
#include "servers/feed_fakes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace testing_support {

using nlohmann::json;

// The match is exact, and an unknown name returns false and leaves mode as it was.
bool fakeModeFromName(const std::string& name, FakeMode& mode) {
    static const std::map<std::string, FakeMode> names{{"none", FakeMode::None},
                                                       {"key-case", FakeMode::KeyCase},
                                                       {"500", FakeMode::Status500},
                                                       {"html", FakeMode::Html},
                                                       {"not-json", FakeMode::NotJson},
                                                       {"wrong-types", FakeMode::WrongTypes},
                                                       {"huge", FakeMode::Huge},
                                                       {"empty-lists", FakeMode::EmptyLists},
                                                       {"hostile-ids", FakeMode::HostileIds},
                                                       {"interval-0", FakeMode::Interval0}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    mode = it->second;
    return true;
}

namespace {

struct User {
    long long id;
    std::string fbId, name;
    int gender;
};
// likes holds the ids of the users who like the entry, so one user counts once. readByAuthor
// refers to the author of the topic, not of the comment, and drives the unread counts.
struct Comment {
    long long id, topic, user;
    std::string contents;
    long long time;
    std::set<long long> likes;
    bool readByAuthor;
};
struct Topic {
    long long id, user;
    std::string contents;
    long long time;
    std::set<long long> likes;
};

// Reads plain decimal digits and gives 0 for anything else, so "-5", "12a" and an empty string all
// become 0. The limit of 15 digits keeps stoll within range, so it cannot throw. Ids start at 1,
// which lets callers take 0 as no id or no cursor.
long long number(const std::string& s) {
    if (s.empty() || s.size() > 15 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(s);
}

// Takes the id either as a JSON integer or as a string of digits. A missing key, another type or a
// value that is not an object gives 0.
long long numberIn(const json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return 0;
    const json& v = j[key];
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) return number(v.get<std::string>());
    return 0;
}

// A missing key and a value of the wrong type both give an empty string, which callers treat as
// missing input.
std::string textIn(const json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

} // namespace

// The state behind the routes. Its methods take no lock themselves, so the caller must already
// hold the mutex.
struct FakeServices::Impl {
    mutable std::mutex mutex;
    FakeOptions options;
    std::string base; // "http://127.0.0.1:port"
    FakeMode mode = FakeMode::None;
    // Atomic because handlers read it before they take the mutex.
    std::atomic<int> delayMs{0};
    std::function<void(const std::string&)> line;
    std::vector<User> users;
    std::vector<Topic> topics;
    std::vector<Comment> comments;
    long long nextTopic = 1, nextComment = 1, nextUser = 1;
    // Moves on by one second per feed request with the right key, so times do not depend on the
    // real clock.
    long long clock = 1700000000;
    // Device codes: code -> {user code, polls, approved}.
    struct Code {
        std::string userCode;
        int polls = 0;
        bool approved = false;
    };
    std::map<std::string, Code> codes;
    std::string latestCode;
    // Counts polls over all codes, while the counter inside Code belongs to one login.
    int polls = 0, codeCount = 0;

    // Runs the callback with the mutex held. A callback that called a locking method of
    // FakeServices would therefore deadlock.
    void say(const std::string& text) {
        if (line) line(text);
    }

    // The lookups return pointers into vectors, valid only until that vector grows or has an entry
    // erased. An unknown id gives null.
    User* userById(long long id) {
        for (auto& u : users)
            if (u.id == id) return &u;
        return nullptr;
    }
    User* userByFb(const std::string& fb) {
        for (auto& u : users)
            if (u.fbId == fb) return &u;
        return nullptr;
    }
    Topic* topicById(long long id) {
        for (auto& t : topics)
            if (t.id == id) return &t;
        return nullptr;
    }
    Comment* commentById(long long id) {
        for (auto& c : comments)
            if (c.id == id) return &c;
        return nullptr;
    }

    // The user fields that topic and comment records both start from. An unknown user still gets a
    // record, with empty texts and gender 0. The mode's false values are written last, over the
    // true ones.
    json author(long long userId) {
        User* u = userById(userId);
        json j{{"UserId", userId},
               {"Fb_Id", u ? u->fbId : ""},
               {"FullName", u ? u->name : ""},
               {"Gender", u ? u->gender : 0}};
        if (mode == FakeMode::HostileIds) j["Fb_Id"] = "../x";
        if (mode == FakeMode::WrongTypes) j["FullName"] = 12, j["UserId"] = -3, j["Gender"] = "x";
        return j;
    }

    // Builds a topic as one viewer sees it: isLike depends on the viewer, while the counts are the
    // same for everyone. The counts are made by going through the whole comment list, so nothing
    // has to be kept in step when comments come and go.
    json topicRecord(const Topic& t, long long viewer) {
        json j = author(t.user);
        int count = 0, unread = 0;
        for (const auto& c : comments)
            if (c.topic == t.id) {
                ++count;
                // The author's own comments do not count as unread.
                if (!c.readByAuthor && c.user != t.user) ++unread;
            }
        // The merge puts the topic's fields beside the author's in one flat object.
        j.update(json{{"TopicId", t.id},
                      {"Contents", t.contents},
                      {"Time", t.time},
                      {"countLikes", t.likes.size()},
                      {"isLike", t.likes.count(viewer) ? 1 : 0},
                      {"countComment", count},
                      {"countNotRead", unread}});
        if (mode == FakeMode::WrongTypes)
            j["countLikes"] = "many", j["Time"] = "yesterday", j["TopicId"] = "-4";
        if (mode == FakeMode::HostileIds) j["Contents"] = "see http://10.0.0.1/x.png and file:///etc/passwd";
        return j;
    }

    json commentRecord(const Comment& c, long long viewer) {
        json j = author(c.user);
        j.update(json{{"CommentId", c.id},
                      {"TopicId", c.topic},
                      {"Contents", c.contents},
                      {"Time", c.time},
                      {"countLikes", c.likes.size()},
                      {"isLike", c.likes.count(viewer) ? 1 : 0}});
        if (mode == FakeMode::WrongTypes) j["CommentId"] = json::object();
        return j;
    }

    // Lists newest first, paged by id_start (older), id_end (newer) and limit (20 by default), the
    // cursor key echoed.
    template <class T, class Make>
    json page(const std::vector<T>& all, const httplib::Request& req, json reply, const char* listKey,
              Make make) {
        // A missing or unreadable cursor becomes 0 and sets no bound. An unreadable limit also
        // becomes 0, but that gives an empty page.
        long long start = number(req.get_param_value("id_start"));
        long long end = number(req.get_param_value("id_end"));
        long long limit = req.has_param("limit") ? number(req.get_param_value("limit")) : 20;
        std::vector<const T*> picked;
        // Entries are appended with rising ids, so walking backwards gives the newest first
        // without sorting.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (start && it->id >= start) continue;
            if (end && it->id <= end) continue;
            picked.push_back(&*it);
        }
        // With ids 1 to 25, id_end=5 and limit=10, the picks are 25 down to 6, and dropping the
        // first ten leaves 15 to 6. This must come before the resize below, which cuts from the
        // other end and would leave 25 to 16.
        if (end && static_cast<long long>(picked.size()) > limit)
            picked.erase(picked.begin(), picked.end() - limit); // the ones just above the cursor
        if (static_cast<long long>(picked.size()) > limit) picked.resize(limit);
        json list = json::array();
        for (const T* p : picked)
            list.push_back(make(*p));
        // Cursors go back as the strings that were sent, not as parsed numbers.
        if (req.has_param("id_start")) reply["id_start"] = req.get_param_value("id_start");
        if (req.has_param("id_end")) reply["id_end"] = req.get_param_value("id_end");
        // EmptyLists sends an object where the client expects an array, whatever was picked.
        reply[listKey] = mode == FakeMode::EmptyLists ? json::object() : list;
        return reply;
    }

    // Answers one feed request by its action. The reply starts with the key, and each branch adds
    // its own fields. Refused changes are reported as result 0, not as an HTTP error.
    json feed(const httplib::Request& req) {
        std::string action = req.get_param_value("action");
        json reply{{"key_hash", options.key}};
        // Only the key sent back changes case; the request's own key must still match exactly.
        if (mode == FakeMode::KeyCase) {
            std::string k = options.key;
            for (auto& ch : k)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            reply["key_hash"] = k;
        }
        // The key is compared exactly; a wrong one gets no key back and no data.
        if (req.get_param_value("key_hash") != options.key) return json{{"error", "wrong key"}};
        long long viewer = number(req.get_param_value("UserId"));
        // Parsing is told not to throw. Broken JSON gives a discarded value, which is not an
        // object, so the field readers return 0 and empty strings for it.
        json data = json::parse(req.get_param_value("data").empty() ? "null" : req.get_param_value("data"),
                                nullptr, false);
        auto registered = [&](long long id) { return userById(id) != nullptr; };
        ++clock;
        if (action == "insertuser") {
            json info = json::parse(req.get_param_value("infoUser"), nullptr, false);
            std::string fb = textIn(info, "Fb_Id"), name = textIn(info, "FullName");
            // update() returns nothing, so the comma expression changes the reply first and then
            // returns it.
            if (fb.empty() || name.empty()) return reply.update(json{{"result", 0}}), reply;
            User* u = userByFb(fb);
            // 2 means the user was already known and 1 means newly added. A known user keeps the
            // stored name and gender, even if the request brings others.
            int result = 2;
            if (!u) {
                users.push_back({nextUser++, fb, name, static_cast<int>(numberIn(info, "Gender"))});
                u = &users.back();
                result = 1;
            }
            reply["result"] = result;
            reply["infoUser"] = {{"UserId", u->id}, {"Fb_Id", u->fbId}, {"FullName", u->name}};
            if (mode == FakeMode::WrongTypes) reply["infoUser"]["UserId"] = "twelve";
            return reply;
        }
        if (action == "getlisttopic")
            return page(topics, req, reply, "list_topic",
                        [&](const Topic& t) { return topicRecord(t, viewer); });
        if (action == "getlistcomments") {
            long long topicId = number(req.get_param_value("TopicId"));
            // The topic's comments are copied out in order so that page() can cut them like any
            // other list.
            std::vector<Comment> of;
            Topic* t = topicById(topicId);
            for (auto& c : comments)
                if (c.topic == topicId) {
                    of.push_back(c);
                    // Every comment of the topic is marked, including those that the limit leaves
                    // out of this page.
                    if (t && viewer == t->user) c.readByAuthor = true; // the author has read them now
                }
            return page(of, req, reply, "list_comments",
                        [&](const Comment& c) { return commentRecord(c, viewer); });
        }
        if (action == "countcommentnotread") {
            long long n = 0;
            // Deleting a topic leaves its comments in the list, so a comment whose topic is gone
            // must be passed over here.
            for (const auto& c : comments)
                if (Topic* t = topicById(c.topic);
                    t && t->user == viewer && c.user != viewer && !c.readByAuthor)
                    ++n;
            reply["count"] = mode == FakeMode::WrongTypes ? json("lots") : json(n);
            return reply;
        }
        if (action == "insertopic" || action == "insertcomment") {
            // The writer is taken from the JSON data, while the viewer above comes from the
            // request's own parameter.
            long long user = numberIn(data, "UserId");
            std::string contents = textIn(data, "Contents");
            if (!registered(user) || contents.empty()) return reply.update(json{{"result", 0}}), reply;
            if (action == "insertopic") {
                topics.push_back({nextTopic++, user, contents, clock, {}});
                reply["data"] = topicRecord(topics.back(), user);
            } else {
                long long topicId = numberIn(data, "TopicId");
                if (!topicById(topicId)) return reply.update(json{{"result", 0}}), reply;
                // A new comment starts as unread even when the topic's author wrote it; the counts
                // leave the author's own comments out.
                comments.push_back({nextComment++, topicId, user, contents, clock, {}, false});
                reply["data"] = commentRecord(comments.back(), user);
            }
            reply["result"] = 1;
            return reply;
        }
        if (action == "liketopic" || action == "likecomment") {
            std::set<long long>* likes = nullptr;
            if (action == "liketopic") {
                if (Topic* t = topicById(number(req.get_param_value("TopicId")))) likes = &t->likes;
            } else if (Comment* c = commentById(number(req.get_param_value("CommentId")))) {
                likes = &c->likes;
            }
            if (!likes || !registered(viewer)) return reply.update(json{{"result", 0}}), reply;
            // Works as a switch: erase returns 1 if the viewer already liked the entry, which
            // takes the like away, and 0 if not, which adds it. Two equal requests in a row answer
            // "like" and then "dislike".
            bool liked = likes->erase(viewer) == 0;
            if (liked) likes->insert(viewer);
            reply["result"] = 1;
            reply["state"] = liked ? "like" : "dislike";
            return reply;
        }
        if (action == "deletetopic" || action == "deletecomment" || action == "edittopic" ||
            action == "editcomment") {
            bool topic = action == "deletetopic" || action == "edittopic";
            // True when the action begins with "edit".
            bool edit = action.rfind("edit", 0) == 0;
            // Edits carry their ids inside the JSON data, while deletes carry them as plain
            // parameters.
            long long id = edit ? numberIn(data, topic ? "TopicId" : "CommentId")
                                : number(req.get_param_value(topic ? "TopicId" : "CommentId"));
            long long user = edit ? numberIn(data, "UserId") : viewer;
            std::string contents = edit ? textIn(data, "Contents") : "";
            // Set before the checks, so each early return below reports a refusal.
            reply["result"] = 0;
            if (topic) {
                Topic* t = topicById(id);
                // Only the owner may change an entry, and an edit needs some text. The comment
                // branch keeps the same rule.
                if (!t || t->user != user || (edit && contents.empty())) return reply;
                // For a delete, the pointer's distance from the start of the vector is the index
                // to erase.
                if (edit)
                    t->contents = contents;
                else
                    topics.erase(topics.begin() + (t - topics.data()));
            } else {
                Comment* c = commentById(id);
                if (!c || c->user != user || (edit && contents.empty())) return reply;
                if (edit)
                    c->contents = contents;
                else
                    comments.erase(comments.begin() + (c - comments.data()));
            }
            reply["result"] = 1;
            return reply;
        }
        return json{{"key_hash", options.key}, {"error", "unknown action"}};
    }

    // Fills the lists with the same sample data on each run. The base address must be set first,
    // because one of the texts contains a link to this server.
    void seed() {
        const std::vector<std::pair<std::string, std::string>> people{
            {"100001", "Tarrik Tester"}, {"100002", "Nguyễn Văn An"},  {"100003", "Trần Thị Bình"},
            {"100004", "Alice Wren"},    {"100005", "Lê Hoàng Cường"}, {"100006", "Bob Finch"}};
        // The first six users get ids 1 to 6, and the arithmetic on user ids below relies on that.
        for (size_t i = 0; i < people.size(); ++i)
            users.push_back({nextUser++, people[i].first, people[i].second, static_cast<int>(i % 2)});
        const std::vector<std::string> texts{
            "Màn 3 khó quá, ai qua được chưa?",
            "Just got three stars on level 2!",
            "Chim mẹ bay đẹp quá http://" + base.substr(7) + "/photos/nest.png",
            std::string("Watch my run: https://www.") + FakeServices::kVideoHost + "/watch?v=abcDEF_1234",
            "Ai biết cách né con diều hâu không?",
            "The cave in level 5 is beautiful",
        };
        // The topics are an hour apart: the first is 25 hours before the clock and the last one
        // hour before it. The authors go round users 1 to 6.
        for (int i = 0; i < 25; ++i) {
            long long author = 1 + (i % 6);
            topics.push_back({nextTopic++,
                              author,
                              texts[i % texts.size()] + " #" + std::to_string(i + 1),
                              clock - (25 - i) * 3600,
                              {}});
            // Topics get 0 to 3 comments in turn, already read. The writers are the users after
            // the author: for i = 3 the author is 4 and the comments come from 5, 6 and 1.
            for (int k = 0; k < i % 4; ++k)
                comments.push_back({nextComment++,
                                    topics.back().id,
                                    1 + ((i + k + 1) % 6),
                                    k % 2 ? "Hay quá!" : "Nice one",
                                    clock - (25 - i) * 3600 + k * 60,
                                    {},
                                    true});
        }
        // One of the ten newest topics is the seeded player's, with 150 comments unread.
        Topic& mine = topics[topics.size() - 3];
        // This is topic 23, taken over from user 5. Its two earlier comments stay and are already
        // read, so it holds 152 comments with 150 unread.
        mine.user = 1;
        // The writers go round users 2 to 6 and never include user 1, so all 150 count as unread.
        for (int k = 0; k < 150; ++k)
            comments.push_back({nextComment++,
                                mine.id,
                                2 + (k % 5),
                                "Bình luận " + std::to_string(k + 1),
                                mine.time + k,
                                {},
                                false});
    }
};

// Registers the routes but does not listen yet; start() does that. The handlers keep this pointer,
// so the object must stay where it is while the server can call them.
FakeServices::FakeServices(FakeOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    impl_->options = options_;
    auto& s = server_.server();
    impl_->delayMs = options_.delayMs;
    // Called before the mutex is taken, so a slow reply does not hold up other requests or a test
    // that reads counters.
    auto delay = [this] {
        if (int ms = impl_->delayMs; ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    // A hostile mode that breaks every reply the same way.
    auto broken = [this](httplib::Response& res) {
        // Returns true when the reply has been filled in and the handler must stop. The caller
        // holds the mutex, since the mode is read here. The other modes fall through to default
        // and take effect where the replies are built.
        switch (impl_->mode) {
        case FakeMode::Status500:
            res.status = 500;
            res.set_content("<h1>Internal Server Error</h1>", "text/html");
            return true;
        case FakeMode::Html:
            res.set_content("<html><body>Bảo trì</body></html>", "text/html");
            return true;
        case FakeMode::NotJson:
            res.set_content("key_hash=yes;list_topic=[]", "text/plain");
            return true;
        case FakeMode::Huge:
            // The JSON is valid, but its padding alone is 12 MiB.
            res.set_content("{\"pad\":\"" + std::string(12 * 1024 * 1024, 'x') + "\"}", "application/json");
            return true;
        default:
            return false;
        }
    };
    s.Post("/api/game/activityfeeds/index.php",
           [this, delay, broken](const httplib::Request& req, httplib::Response& res) {
               delay();
               std::lock_guard lock(impl_->mutex);
               // Logged before the reply can be spoiled, so requests show up in every mode.
               impl_->say("request: POST " + req.path + " action=" + req.get_param_value("action"));
               if (broken(res)) return;
               // The whole reply is built under the lock, so it shows one consistent state of the
               // lists.
               res.set_content(impl_->feed(req).dump(), "application/json");
           });
    // Lets another process change the mode over HTTP. An unknown name is answered with 400 and
    // changes nothing.
    s.Get("/control", [this](const httplib::Request& req, httplib::Response& res) {
        FakeMode m;
        if (!fakeModeFromName(req.get_param_value("mode"), m)) {
            res.status = 400;
            res.set_content("unknown mode", "text/plain");
            return;
        }
        // setMode takes the mutex itself, so this handler must not hold it already.
        setMode(m);
        res.set_content("mode " + req.get_param_value("mode"), "text/plain");
    });
    // Serves both steps of the login: type device_code issues a new code, and any other type
    // counts as a poll for the token.
    s.Post("/graph/oauth/device", [this, delay, broken](const httplib::Request& req, httplib::Response& res) {
        delay();
        std::lock_guard lock(impl_->mutex);
        auto& d = *impl_;
        std::string type = req.get_param_value("type");
        if (type == "device_code") {
            // The running number makes the codes predictable: the first user code is TZ1001 and
            // the next TZ1002.
            std::string code = "dc" + std::to_string(++d.codeCount) + "x7Q";
            std::string user = "TZ" + std::to_string(1000 + d.codeCount);
            // Stored before the reply may be spoiled, so a code exists, and can be approved, even
            // if the client never got to read it.
            d.codes[code] = {user, 0, false};
            d.latestCode = code;
            d.say("request: POST " + req.path + " type=device_code user_code=" + user);
            if (broken(res)) return;
            json r{{"code", code}, {"user_code", user}, {"verification_uri", d.base + "/graph/device"}};
            if (d.mode == FakeMode::Interval0)
                r["interval"] = 0, r["expires_in"] = 99999;
            else
                r["interval"] = 5, r["expires_in"] = 420;
            res.set_content(r.dump(), "application/json");
            return;
        }
        d.say("request: POST " + req.path + " type=" + type);
        // A spoiled reply returns before the counters, so it does not count as a poll.
        if (broken(res)) return;
        auto it = d.codes.find(req.get_param_value("code"));
        ++d.polls;
        // The poll that reaches the limit is itself approved: with approveAfterPolls at 3, two
        // polls are told to wait and the third gets the token. At 0, approval has to come from the
        // web page or from approveLatestCode().
        if (it != d.codes.end()) {
            ++it->second.polls;
            if (d.options.approveAfterPolls > 0 && it->second.polls >= d.options.approveAfterPolls)
                it->second.approved = true;
        }
        // An unknown code gets the same pending answer as one not yet approved.
        if (it == d.codes.end() || !it->second.approved) {
            res.status = 400;
            res.set_content(R"({"error":{"message":"authorization pending","code":31}})", "application/json");
            return;
        }
        res.set_content(json{{"access_token", d.options.token}}.dump(), "application/json");
    });
    // The page a player would open to confirm the login. Sending its form requests the same path
    // again with user_code set, and that approves the matching code. The reply is the same form
    // whether or not a code matched.
    s.Get("/graph/device", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(impl_->mutex);
        impl_->say("request: GET " + req.path);
        std::string user = req.get_param_value("user_code");
        for (auto& [code, c] : impl_->codes)
            if (!user.empty() && c.userCode == user) c.approved = true;
        res.set_content(
            "<html><body><form>Code: <input name=\"user_code\"><button>OK</button></form></body></html>",
            "text/html");
    });
    // One pattern serves two paths: the captured group is empty for the profile and holds
    // "friends/" for the friends list.
    s.Get(R"(/graph/me/(friends/)?)", [this, delay, broken](const httplib::Request& req,
                                                            httplib::Response& res) {
        delay();
        std::lock_guard lock(impl_->mutex);
        auto& d = *impl_;
        d.say("request: GET " + req.path);
        if (broken(res)) return;
        if (req.get_param_value("access_token") != d.options.token) {
            res.status = 400;
            res.set_content(
                R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})",
                "application/json");
            return;
        }
        if (req.matches[1].length() == 0) {
            json me{{"id", d.mode == FakeMode::HostileIds ? "../x" : "100001"},
                    {"name", "Tarrik Tester"},
                    {"gender", "male"},
                    {"first_name", "Tarrik"},
                    {"last_name", "Tester"},
                    {"email", "tarrik@example.invalid"}};
            // Overwrites the name with a number and the gender with an array, leaving the other
            // fields valid.
            if (d.mode == FakeMode::WrongTypes) me["name"] = 7, me["gender"] = json::array();
            res.set_content(me.dump(), "application/json");
            return;
        }
        // after is an offset into the friends, and a page holds up to 25. With 60 friends the
        // pages start at 0, 25 and 50; the last has 10 entries and no next link, because 50 + 25
        // is not below 60.
        long long after = number(req.get_param_value("after"));
        json page{{"data", json::array()}, {"summary", {{"total_count", d.options.friends}}}};
        for (long long i = after; i < std::min<long long>(after + 25, d.options.friends); ++i)
            page["data"].push_back({{"id", std::to_string(200000 + i)},
                                    {"name", "Friend " + std::to_string(i + 1)},
                                    {"installed", i % 3 == 0}});
        if (after + 25 < d.options.friends)
            page["paging"]["next"] = d.base + "/graph/me/friends/?access_token=" + d.options.token +
                                     "&after=" + std::to_string(after + 25);
        // Points the next link at another host, and does so even on the last page, where there
        // would be none.
        if (d.mode == FakeMode::HostileIds) page["paging"]["next"] = "http://10.0.0.1/graph/me/friends/";
        if (d.mode == FakeMode::EmptyLists) page["data"] = json::object();
        res.set_content(page.dump(), "application/json");
    });
    // Pictures skip the delay and the spoiling modes, so they keep loading while other replies are
    // broken.
    s.Get(R"(/graph/([0-9]+)/picture)", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(impl_->mutex);
        impl_->say("request: GET " + req.path);
        // One of the six faces the picture tool drew, by the player's id.
        std::string id = req.matches[1];
        // Only the last six digits of the id are used, so a long id stays within what number()
        // accepts. Id 100001 leaves 5 when divided by 6 and gets face6, 100002 leaves 0 and gets
        // face1, so the six seeded players all look different.
        std::ifstream face(options_.facesDir + "/face" +
                               std::to_string(1 + number(id.substr(id.size() > 6 ? id.size() - 6 : 0)) % 6) +
                               ".png",
                           std::ios::binary);
        if (face) {
            res.set_content(std::string(std::istreambuf_iterator<char>(face), {}), "image/png");
            return;
        }
        // Without them, a 1x1 picture.
        static const unsigned char png[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
            0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
            0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        // The length is given explicitly, because the data contains zero bytes that would end a
        // plain C string.
        res.set_content(std::string(reinterpret_cast<const char*>(png), sizeof png), "image/png");
    });
    // The photo and the video thumbnail the seeded topics show as previews.
    auto picture = [this](const std::string& file, httplib::Response& res) {
        std::ifstream in(options_.photosDir + "/" + file, std::ios::binary);
        // A file that cannot be opened is answered with 404; there is no built-in picture here as
        // there is for faces.
        if (!in) {
            res.status = 404;
            return;
        }
        res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "image/png");
    };
    s.Get("/photos/nest.png", [this, picture](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(impl_->mutex);
        impl_->say("request: GET " + req.path);
        picture("nest.png", res);
    });
    // Any video id gets the same thumbnail. It is sent as PNG although the path ends in .jpg.
    s.Get(R"(/thumbs/vi/[A-Za-z0-9_-]+/0\.jpg)",
          [this, picture](const httplib::Request& req, httplib::Response& res) {
              std::lock_guard lock(impl_->mutex);
              impl_->say("request: GET /thumbs");
              picture("thumb.png", res);
          });
    // Accepts the post and answers with an empty object; apart from the log line nothing is kept.
    s.Post("/graph/", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(impl_->mutex);
        impl_->say("request: POST " + req.path);
        res.set_content("{}", "application/json");
    });
}

// Stops the server while the members still exist, because the handlers use impl_ and the options.
FakeServices::~FakeServices() {
    stop();
}

// Returns false without touching the state if the server cannot start. The address is read from
// the running server, and the sample data follows because it contains that address. On a restart,
// topics that are still there are kept and not seeded again.
bool FakeServices::start(int port) {
    if (!server_.start(port)) return false;
    std::lock_guard lock(impl_->mutex);
    impl_->base = server_.url();
    if (options_.seed && impl_->topics.empty()) impl_->seed();
    return true;
}

// Takes no lock, since a handler still running may need the mutex to finish.
void FakeServices::stop() {
    server_.stop();
}

// Needs no lock because the value is atomic; a request already sleeping keeps its old delay.
void FakeServices::setDelayMs(int ms) {
    impl_->delayMs = ms;
}

// Waits for a handler that holds the mutex, so one reply is never built under two modes. The lists
// keep their contents across a change.
void FakeServices::setMode(FakeMode mode) {
    std::lock_guard lock(impl_->mutex);
    impl_->mode = mode;
}

// An empty function turns the reporting off.
void FakeServices::onRequest(std::function<void(const std::string&)> line) {
    std::lock_guard lock(impl_->mutex);
    impl_->line = std::move(line);
}

// Approves only the newest code; older ones stay as they are. Before any code was issued the
// lookup finds nothing and the call has no effect.
void FakeServices::approveLatestCode() {
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->codes.find(impl_->latestCode); it != impl_->codes.end()) it->second.approved = true;
}

// Includes polls with an unknown code, but not those answered with a spoiled reply.
int FakeServices::devicePolls() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->polls;
}

size_t FakeServices::topicCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->topics.size();
}

// Empty until a first code has been issued.
std::string FakeServices::lastUserCode() const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->codes.find(impl_->latestCode);
    return it == impl_->codes.end() ? "" : it->second.userCode;
}

} // namespace testing_support
