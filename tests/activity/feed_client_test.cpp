/*
 * Drives the feed calls of libActivity against scripted replies and checks the request bodies, the
 * answers handed to the callbacks and the cursors left behind. A test queues a reply for an
 * action, makes the call, then runs frames or advances the clock so that the callback fires, and
 * reads the results after that. User id and cursors live in libActivity, not in the test, so the
 * steps within a test build on each other and keep their order. The offline tests build their own
 * runtime instead of using the fixture, and the WinPhone test takes the path that answers without
 * running frames.
 */
#include "activity_fixture.h"

using namespace activity_test;
using libActivity::Answer;

namespace {

// Counts down with both ends included: topics(50, 41) gives ten records, 50 first. If from is
// below to, the loop does not run and the result is an empty array, not null.
json topics(long long from, long long to) {
    json list = json::array();
    for (long long id = from; id >= to; --id)
        list.push_back({{"TopicId", id}, {"UserId", 3}, {"Fb_Id", "100003"}, {"Contents", "t"}});
    return list;
}

// Boots without a player. A test that needs a feed user calls registerUser itself, and one that
// skips it exercises the path without a UserId.
struct FeedClient : ActivityFixture {
    void SetUp() override { boot(); }
    // Queues the reply before the call and runs the frames after it, so the answer can be returned
    // as a plain value. The optional tells "no answer came" from "an empty answer came": the first
    // fails the test, yet still returns a default Answer so that the caller's checks can go on.
    Answer loadTopics(const std::string& mode, const json& reply, std::optional<int> limit = 10) {
        this->reply("getlisttopic", keyed(reply));
        std::optional<Answer> got;
        // The callback writes to a local variable, so the answer has to arrive during the frames
        // below, before this function returns.
        libActivity::loadListTopic(mode, limit, [&](const Answer& a) { got = a; });
        frames();
        EXPECT_TRUE(got);
        return got.value_or(Answer{});
    }
};

// The second request continues where the first list ended: topics 50 to 41 leave 41 as the oldest
// id, which goes out as id_start=41. The bodies are compared as whole strings, so a change in the
// order of the pairs fails here too.
TEST_F(FeedClient, TheBottomBodyOfARegisteredPlayerIsFourPairs) {
    registerUser(12);
    loadTopics("", {{"list_topic", topics(50, 41)}});
    loadTopics("bottom", {{"id_start", 41}, {"list_topic", topics(40, 31)}});
    auto sent = bodies("getlisttopic");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "AppId=5&UserId=12&limit=10");
    EXPECT_EQ(sent[1], "AppId=5&UserId=12&id_start=41&limit=10");
    // The query carries the key, the action and the time, in that order.
    EXPECT_EQ(transport->sent().back().url, actionUrl("getlisttopic") + "&time=1700000000");
}

// The oldest id may only fall and the newest only rise. Topics 50 to 41 set both, 40 to 31 move
// the oldest to 31 and leave the newest at 50.
TEST_F(FeedClient, TopicCursorsMoveOnlyOutwards) {
    registerUser(12);
    auto first = loadTopics("", {{"list_topic", topics(50, 41)}});
    // typeLoad is not an echo of the requested mode: the request had an empty one, and the answer
    // says "bottom".
    EXPECT_EQ(first.typeLoad, "bottom");
    loadTopics("bottom", {{"id_start", 41}, {"list_topic", topics(40, 31)}});
    EXPECT_EQ(libActivity::topicCursors().oldest, 31);
    EXPECT_EQ(libActivity::topicCursors().newest, 50);
    // A late answer of an older request does not pull the cursors back in.
    loadTopics("bottom", {{"id_start", 50}, {"list_topic", topics(45, 41)}});
    EXPECT_EQ(libActivity::topicCursors().oldest, 31);
    // A topic of the player's own moves the cursor as well: the id in the insert reply, 51,
    // becomes the newest without another list load. The next "top" load then goes on from 51.
    reply("insertopic", keyed({{"result", 1}, {"data", {{"TopicId", 51}, {"UserId", 12}}}}));
    libActivity::insertTopic("hello", {});
    frames();
    EXPECT_EQ(libActivity::topicCursors().newest, 51);
    auto top = loadTopics("top", {{"id_end", 51}, {"list_topic", topics(53, 52)}});
    EXPECT_EQ(top.typeLoad, "top");
    EXPECT_EQ(libActivity::topicCursors().newest, 53);
    // The same rule at the other end: 49 is below the newest id 53, so this "top" answer changes
    // nothing.
    loadTopics("top", {{"id_end", 40}, {"list_topic", topics(49, 48)}});
    EXPECT_EQ(libActivity::topicCursors().newest, 53);
}

// A load with an empty mode starts the list over, and its failure does not bring the old cursors
// back. The "bottom" load after it therefore has no id to continue from. No player is registered
// here, so the body lacks UserId as well.
TEST_F(FeedClient, AFailedRefreshHasClearedItsCursors) {
    loadTopics("", {{"list_topic", topics(50, 41)}});
    replyText("getlisttopic", "<html>", 500);
    std::optional<Answer> got;
    libActivity::loadListTopic("", 10, [&](const Answer& a) { got = a; });
    frames();
    EXPECT_EQ(got->error, "server_error");
    EXPECT_FALSE(libActivity::topicCursors().oldest);
    loadTopics("bottom", {{"list_topic", json::array()}});
    EXPECT_EQ(bodies("getlisttopic").back(), "AppId=5&limit=10"); // no id_start after the failure
    // An empty list is a success with nothing to continue from: typeLoad stays unset and so does
    // the newest id.
    auto empty = loadTopics("", {{"list_topic", json::array()}});
    EXPECT_FALSE(empty.typeLoad);
    EXPECT_FALSE(libActivity::topicCursors().newest);
}

// The key echoed in the reply decides which cursor moves. id_start moves the oldest id (11 to 5)
// and answers "top", while id_end moves the newest (20 to 22) and answers "bottom", so typeLoad
// names the end opposite to the one just loaded.
TEST_F(FeedClient, CommentCursorsFollowTheEchoedKey) {
    auto load = [&](const std::string& mode, json r) {
        reply("getlistcomments", keyed(r));
        std::optional<Answer> got;
        // Without a limit the body has no limit pair at all, as the check on the second body below
        // shows.
        libActivity::loadListComments(7, mode, std::nullopt, [&](const Answer& a) { got = a; });
        frames();
        return got.value_or(Answer{});
    };
    auto list = [](long long from, long long to) {
        json l = json::array();
        for (long long id = from; id >= to; --id)
            l.push_back({{"CommentId", id}, {"TopicId", 7}});
        return l;
    };
    EXPECT_EQ(load("", {{"list_comments", list(20, 11)}}).typeLoad, "bottom");
    EXPECT_EQ(load("bottom", {{"id_start", 11}, {"list_comments", list(10, 5)}}).typeLoad, "top");
    EXPECT_EQ(libActivity::commentCursors().oldest, 5);
    EXPECT_EQ(load("top", {{"id_end", 20}, {"list_comments", list(22, 21)}}).typeLoad, "bottom");
    EXPECT_EQ(libActivity::commentCursors().newest, 22);
    EXPECT_EQ(bodies("getlistcomments")[1], "TopicId=7&id_start=11");
    // Without a topic nothing is sent and nothing answers.
    bool called = false;
    // The returned handle is empty too, so a caller can tell that no request was started. The
    // frames afterwards rule out a late answer.
    EXPECT_FALSE(libActivity::loadListComments(std::nullopt, "", {}, [&](const Answer&) { called = true; }));
    frames();
    EXPECT_FALSE(called);
}

// Each of the four writes asks for the login with type "normal" and reports its failure inside the
// call, which is why no frames are run. Inserts, edits and deletes say "not_login", while a like
// fails without a text.
TEST_F(FeedClient, WritesWithoutAFeedUserStartTheLoginAndAnswerAtOnce) {
    std::vector<std::string> prompted;
    std::vector<std::function<void()>> oks;
    libActivity::setLoginWithPrompts([&](const std::string& type, std::function<void()> onOk) {
        prompted.push_back(type);
        oks.push_back(std::move(onOk));
    });
    std::vector<std::string> seen;
    // One list takes both outcomes: the error if there is one, else the type.
    auto cb = [&](const Answer& a) { seen.push_back(a.error ? *a.error : a.type.value_or("?")); };
    libActivity::insertTopic("hi", cb);
    libActivity::editComment(3, "x", cb);
    int likeFails = 0;
    // The sum tells the two forms apart: a failure without a text adds 1, one with a text adds
    // 100. A total of 1 thus means exactly one call, without a text.
    libActivity::likeTopic(4, {}, [&](const std::optional<std::string>& t) { likeFails += t ? 100 : 1; });
    std::optional<std::string> deleteFail;
    libActivity::deleteTopic(4, {}, [&](const std::optional<std::string>& t) { deleteFail = t; });
    EXPECT_EQ(seen, (std::vector<std::string>{"not_login", "not_login"}));
    EXPECT_EQ(likeFails, 1);
    EXPECT_EQ(deleteFail, "not_login");
    EXPECT_EQ(prompted, std::vector<std::string>(4, "normal"));
    EXPECT_EQ(sentCount(), 0u);
    // The callbacks are stored in the order of the writes, so the first belongs to insertTopic.
    // Pressing OK calls that write's callback a second time, now with "login_success" after the
    // earlier "not_login". A callback must cope with being called twice.
    oks[0](); // OK on the success box
    EXPECT_EQ(seen.back(), "login_success");
    // Starts at -1 so that an answer of 0 differs from no answer.
    int counted = -1;
    libActivity::countCommentNotRead([&](int n) { counted = n; });
    EXPECT_EQ(counted, 0); // inside the call, nothing sent
    EXPECT_EQ(sentCount(), 0u);
}

// With a player registered the login path is out of play, so these refusals come from the
// arguments alone. An empty text, a missing text and a missing topic id give the same
// "empty_data"; likes and deletes without an id fail with no text.
TEST_F(FeedClient, EmptyWritesAndMissingIdsSendNothing) {
    registerUser(12);
    // Taken after the registration, so that whatever it sends does not count.
    size_t before = sentCount();
    std::vector<std::string> errors;
    auto cb = [&](const Answer& a) { errors.push_back(a.error.value_or("")); };
    libActivity::insertTopic("", cb);
    libActivity::insertTopic(std::nullopt, cb);
    libActivity::insertComment(std::nullopt, "text", cb);
    libActivity::editTopic(5, "", cb);
    int fails = 0;
    libActivity::likeComment(std::nullopt, {},
                             [&](const std::optional<std::string>& t) { fails += t ? 100 : 1; });
    libActivity::deleteComment(std::nullopt, {},
                               [&](const std::optional<std::string>& t) { fails += t ? 100 : 1; });
    EXPECT_EQ(errors, std::vector<std::string>(4, "empty_data"));
    EXPECT_EQ(fails, 2);
    EXPECT_EQ(sentCount(), before);
}

// All replies are queued first, then the eight calls go out before any frame runs. The answers are
// expected in the order of the calls, so the list is compared by position; the count goes to its
// own variable.
TEST_F(FeedClient, EveryActionSendsItsFieldsInOrder) {
    registerUser(12);
    reply("liketopic", keyed({{"result", 1}, {"state", "like"}}));
    // Numbers may arrive as text: a result of "1" counts as success here, and the count "7" below
    // is read as 7.
    reply("likecomment", keyed({{"result", "1"}, {"state", "dislike"}}));
    reply("deletetopic", keyed({{"result", 1}}));
    // A result other than 1 is a refusal with a text of its own: 0 gives "unable_delete" here, 2
    // gives "unable_edit" for the comment below.
    reply("deletecomment", keyed({{"result", 0}}));
    reply("edittopic", keyed({{"result", 1}}));
    reply("editcomment", keyed({{"result", 2}}));
    reply("insertcomment", keyed({{"result", 1}, {"data", {{"CommentId", 9}, {"TopicId", 4}}}}));
    reply("countcommentnotread", keyed({{"count", "7"}}));
    std::vector<std::string> got;
    auto ok = [&](const libActivity::Outcome& o) { got.push_back(o.type + ":" + o.state); };
    auto fail = [&](const std::optional<std::string>& t) { got.push_back("fail:" + t.value_or("")); };
    // A successful edit hands back the text that was sent, "a+b & c". The inserted comment's reply
    // holds no contents, so its entry ends after the colon.
    auto cb = [&](const Answer& a) { got.push_back(a.error.value_or("ok") + ":" + a.contents.value_or("")); };
    libActivity::likeTopic(4, ok, fail);
    libActivity::likeComment(8, ok, fail);
    libActivity::deleteTopic(4, ok, fail);
    libActivity::deleteComment(8, ok, fail);
    libActivity::editTopic(4, "a+b & c", cb);
    libActivity::editComment(8, "x", cb);
    libActivity::insertComment(4, "Chào bạn", cb);
    int count = -1;
    libActivity::countCommentNotRead([&](int n) { count = n; });
    frames();
    EXPECT_EQ(got, (std::vector<std::string>{"like_success:like", "like_success:dislike", "delete_success:",
                                             "fail:unable_delete", "ok:a+b & c", "unable_edit:", "ok:"}));
    EXPECT_EQ(count, 7);
    EXPECT_EQ(bodies("liketopic")[0], "TopicId=4&UserId=12");
    EXPECT_EQ(bodies("countcommentnotread")[0], "AppId=5&UserId=12");
    // Record values travel as JSON text, fully form-encoded.
    EXPECT_EQ(bodies("edittopic")[0],
              "data=%7B%22Contents%22%3A%22a%2Bb+%26+c%22%2C%22TopicId%22%3A4%2C%22UserId%22%3A12%7D");
    // No comment list was loaded here: the id in the insert reply alone set the cursor.
    EXPECT_EQ(libActivity::commentCursors().newest, 9);
}

// Hostile replies end in each family's failure answer; nothing of them is kept.
TEST_F(FeedClient, HostileRepliesEndInEachFamilysFailure) {
    registerUser(12);
    std::string lower = kKey;
    // Differs from the right key in letter case alone, to show that the comparison is exact. The
    // cast matters because tolower is undefined for negative char values.
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // One body is served to five actions. writeError is set where the key is right but the result
    // is missing: then a write fails with its own text. Where it is null, the writes fail with the
    // same text as the list.
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* listError;
        const char* writeError = nullptr; // a reply with the right key but no result
    } cases[] = {
        {"key in another case", json{{"key_hash", lower}, {"list_topic", topics(3, 1)}}.dump(), 200,
         "unknown_error"},
        {"no key", json{{"list_topic", topics(3, 1)}}.dump(), 200, "unknown_error"},
        {"500", "oops", 500, "server_error"},
        {"html", "<html><body>down</body></html>", 200, "unknown_error"},
        {"not an object", "[1,2,3]", 200, "unknown_error"},
        {"list is a text", keyed({{"list_topic", "many"}}).dump(), 200, "unknown_error", "unable"},
        {"deep", std::string(200, '[') + std::string(200, ']'), 200, "unknown_error"},
    };
    for (const auto& c : cases) {
        // Names the case in the output of any failed check inside the loop.
        SCOPED_TRACE(c.name);
        for (const char* a : {"getlisttopic", "liketopic", "deletetopic", "countcommentnotread", "edittopic"})
            replyText(a, c.body, c.status);
        std::vector<std::string> got;
        // The five calls append to one list, read by position: list, like, delete, count, edit.
        // "()" stands for a failure without a text, which the like gives in every case, and a
        // failed count is reported as 0.
        libActivity::loadListTopic("bottom", 10,
                                   [&](const Answer& a) { got.push_back(a.error.value_or("none")); });
        libActivity::likeTopic(1, {},
                               [&](const std::optional<std::string>& t) { got.push_back(t.value_or("()")); });
        libActivity::deleteTopic(
            1, {}, [&](const std::optional<std::string>& t) { got.push_back(t.value_or("()")); });
        libActivity::countCommentNotRead([&](int n) { got.push_back(std::to_string(n)); });
        libActivity::editTopic(1, "x", [&](const Answer& a) { got.push_back(a.error.value_or("none")); });
        frames();
        // For "list is a text" this gives "unknown_error" for the list, "unable_delete" and
        // "unable_edit". For "500" all three are "server_error".
        std::string e = c.listError;
        std::string w = c.writeError ? c.writeError : c.listError;
        std::string del = c.writeError ? w + "_delete" : w, edit = c.writeError ? w + "_edit" : w;
        EXPECT_EQ(got, (std::vector<std::string>{e, "()", del, "0", edit}));
        // A bad reply does not log the player out.
        EXPECT_EQ(libActivity::getUserId(), 12);
    }
    // A failed transfer is a network error in every family.
    transport->on(actionUrl("insertuser"), {.failure = "refused"});
    std::optional<std::string> reg;
    libActivity::clearUser();
    libActivity::insertUser(json{{"Fb_Id", "1"}, {"FullName", "A"}}, {}, [&](auto t) { reg = t; });
    frames();
    EXPECT_EQ(reg, "network_error");
}

// A like needs a result of 1 and a state that is text. Each reply breaks one of these: the state
// is missing, it is the number 5, or the result is 0.
TEST_F(FeedClient, ALikeWithoutAStateIsAFailureWithoutAnArgument) {
    registerUser(12);
    for (json r : {keyed({{"result", 1}}), keyed({{"result", 1}, {"state", 5}}),
                   keyed({{"result", 0}, {"state", "like"}})}) {
        reply("liketopic", r);
        std::vector<std::string> got;
        // The success callback writes to the same list, so a like wrongly taken as a success would
        // show up in the comparison.
        libActivity::likeTopic(
            3, [&](const libActivity::Outcome& o) { got.push_back(o.state); },
            [&](const std::optional<std::string>& t) { got.push_back(t ? "fail:" + *t : "fail()"); });
        frames();
        EXPECT_EQ(got, std::vector<std::string>{"fail()"}) << r.dump();
    }
}

// Bad fields are handled one by one and do not cost the whole record: unusable ids are left out,
// counts and flags fall back to 0, a name to empty text and a time to the current one. Only a
// record without a positive TopicId is dropped.
TEST_F(FeedClient, ListRecordsAreTypedAndBounded) {
    json list = json::array();
    list.push_back({{"TopicId", "-3"}, {"Contents", "skipped: not a positive id"}});
    list.push_back({{"TopicId", "17"},
                    {"UserId", "../1"},
                    {"Fb_Id", "../x"},
                    {"countLikes", "many"},
                    {"isLike", true},
                    {"Time", "yesterday"},
                    {"FullName", 5},
                    {"Contents", std::string(2100, 'a')}});
    // With record 17 that makes 301 usable records, of which 200 are kept. The dropped first
    // record does not shift the result: 17 still comes first.
    for (int i = 0; i < 300; ++i)
        list.push_back({{"TopicId", 1000 + i}});
    auto a = loadTopics("", {{"list_topic", list}});
    ASSERT_TRUE(a.data);
    const json& got = (*a.data)["list_topic"];
    ASSERT_EQ(got.size(), 200u);
    EXPECT_EQ(got[0]["TopicId"], 17);
    EXPECT_FALSE(got[0].contains("UserId"));
    EXPECT_FALSE(got[0].contains("Fb_Id"));
    EXPECT_EQ(got[0]["countLikes"], 0);
    EXPECT_EQ(got[0]["isLike"], 0);
    EXPECT_EQ(got[0]["Time"], 1700000000);
    EXPECT_EQ(got[0]["FullName"], "");
    EXPECT_EQ(got[0]["Contents"].get<std::string>().size(), 2003u);
    // An empty object where the list belongs is an empty list.
    auto empty = loadTopics("", {{"list_topic", json::object()}});
    EXPECT_FALSE(empty.error);
    EXPECT_FALSE(empty.typeLoad);
}

// Both the result and the id have to hold. A result of 2 with the id "12" registers, while a
// result of 0 fails even with a proper id, and a result of 1 does not make up for an id that is no
// number.
TEST_F(FeedClient, RegistrationCountsOnlyWithAPositiveUserId) {
    struct Case {
        json reply;
        std::optional<std::string> fail;
    } cases[] = {
        {keyed({{"result", 2}, {"infoUser", {{"UserId", "12"}}}}), std::nullopt},
        {keyed({{"result", 1}, {"infoUser", {{"UserId", "twelve"}}}}), "unknown_error"},
        {keyed({{"result", 1}, {"infoUser", "12"}}), "unknown_error"},
        {keyed({{"result", 0}, {"infoUser", {{"UserId", 12}}}}), "unknown_error"},
    };
    for (const auto& c : cases) {
        // The first case registers player 12, so each round starts by forgetting the user.
        libActivity::clearUser();
        reply("insertuser", c.reply);
        std::optional<std::string> fail;
        std::optional<long long> id;
        libActivity::insertUser(
            json{{"Fb_Id", "100001"}, {"FullName", "T"}},
            [&](const libActivity::Outcome& o) { id = o.UserId; },
            [&](const std::optional<std::string>& t) { fail = t; });
        frames();
        EXPECT_EQ(fail, c.fail) << c.reply.dump();
        // Exactly one of the two callbacks may have run: an id excludes a failure text.
        EXPECT_EQ(id.has_value(), !c.fail.has_value());
    }
    std::optional<std::string> notInfo;
    libActivity::clearUser();
    // Without Fb_Id the refusal comes inside the call, so no frames are run before the check.
    libActivity::insertUser(json{{"FullName", "T"}}, {}, [&](auto t) { notInfo = t; });
    EXPECT_EQ(notInfo, "not_info");
}

// The replies take 500 ms, so the requests are still open when they are cancelled. Cancelling by
// name stops the topic list and leaves the comment list, which gives the single answer; cancelling
// without a name stops the rest.
TEST_F(FeedClient, CancelledRequestsAnswerNothing) {
    reply("getlisttopic", keyed({{"list_topic", topics(3, 1)}}), 200, 500);
    reply("getlistcomments", keyed({{"list_comments", json::array()}}), 200, 500);
    int answers = 0;
    libActivity::loadListTopic("", 10, [&](const Answer&) { ++answers; });
    libActivity::loadListComments(3, "", {}, [&](const Answer&) { ++answers; });
    libActivity::cancelNetwork("loadListTopic");
    // Goes past the 500 ms delay, so a request that was not cancelled would have answered by now.
    rt->advance(600);
    EXPECT_EQ(answers, 1);
    libActivity::loadListTopic("", 10, [&](const Answer&) { ++answers; });
    libActivity::cancelNetwork();
    rt->advance(600);
    EXPECT_EQ(answers, 1);
}

// The clock stops on both sides of the limit: nothing has answered at 9.9 s, and both calls have
// failed at 10.1 s. The reply due at 15 s plays no part.
TEST_F(FeedClient, AReplyAfterFifteenSecondsIsANetworkErrorAtTen) {
    registerUser(12);
    reply("getlisttopic", keyed({{"list_topic", topics(3, 1)}}), 200, 15000);
    reply("liketopic", keyed({{"result", 1}, {"state", "like"}}), 200, 15000);
    std::optional<Answer> got;
    int likeFailed = 0;
    libActivity::loadListTopic("bottom", 10, [&](const Answer& a) { got = a; });
    libActivity::likeTopic(1, {}, [&](const std::optional<std::string>& t) { likeFailed += t ? 100 : 1; });
    rt->advance(9900);
    EXPECT_FALSE(got);
    rt->advance(200);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, "network_error");
    EXPECT_EQ(likeFailed, 1);
    EXPECT_FALSE(libActivity::topicCursors().oldest); // nothing of it was kept
}

TEST(FeedOffline, WithoutSettingsEveryCallIsANetworkError) {
    // Declared before the runtime, so the folder is destroyed after it and exists as long as the
    // runtime does.
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    libActivity::init({.AppId = 5, .UrlServer = "", .FacebookAppId = ""});
    std::optional<std::string> error;
    libActivity::loadListTopic("", 10, [&](const Answer& a) { error = a.error; });
    for (int i = 0; i < 3; ++i)
        rt.step();
    EXPECT_EQ(error, "network_error");
}

// The feed key is set, so a missing key cannot be the cause of the error. The call must fail
// before anything reaches the transport, and the key must not show up in the log either.
TEST(FeedOffline, TheKeyNeverTravelsOverPlainHttpElsewhere) {
    testing_support::TempFolder tmp;
    testing_support::LogCapture log;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    rt.service<engine::Settings>().set(setting::FeedKey, kKey);
    auto t = std::make_unique<engine::ScriptedTransport>(rt);
    // The pointer is taken before ownership moves to the network service, and it is valid as long
    // as the service holds that transport.
    auto* transport = t.get();
    rt.service<engine::Network>().setTransport(std::move(t));
    // A request that did go out would get this reply without a key and end in "unknown_error", so
    // "network_error" points to a request that was not made.
    transport->on("http://feed.example/", {.status = 200, .body = "{}"});
    libActivity::init({.AppId = 5, .UrlServer = "http://feed.example/", .FacebookAppId = ""});
    std::optional<std::string> error;
    libActivity::loadListTopic("", 10, [&](const Answer& a) { error = a.error; });
    for (int i = 0; i < 3; ++i)
        rt.step();
    EXPECT_EQ(error, "network_error");
    EXPECT_TRUE(transport->sent().empty());
    for (const auto& l : log.lines)
        EXPECT_EQ(l.find(kKey), std::string::npos) << l;
}

} // namespace

namespace {

// On "WinPhone" the feed's requests take the blocking client: the answer comes inside the call.
struct WinPhoneFeed : ActivityFixture {};

// No frame runs between the call and the checks: the callback, the cursor and the empty handle
// must all be settled when the call returns.
TEST_F(WinPhoneFeed, RequestsAnswerBeforeTheCallReturns) {
    boot("WinPhone");
    reply("getlisttopic", keyed({{"list_topic", json::array({{{"TopicId", 5}}})}}));
    std::optional<libActivity::Answer> got;
    auto handle = libActivity::loadListTopic("", 10, [&](const libActivity::Answer& a) { got = a; });
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->error);
    EXPECT_FALSE(handle); // nothing left to cancel
    EXPECT_EQ(libActivity::topicCursors().newest, 5);
    ASSERT_EQ(transport->sent().size(), 1u);
    // The name is compared in lower case, so the header must be sent in that form.
    bool hasLength = false;
    for (const auto& [k, v] : transport->sent()[0].headers)
        hasLength = hasLength || k == "content-length";
    EXPECT_TRUE(hasLength);
}

} // namespace
