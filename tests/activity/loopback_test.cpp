// The feed client and the login against the loopback feed and graph services, across real sockets.
#include <chrono>
#include <thread>

#include "activity/libFunction.h"
#include "activity_fixture.h"
#include "servers/feed_fakes.h"

using namespace activity_test;
using testing_support::FakeMode;
using testing_support::FakeServices;

namespace {

// Starts the fake services before the runtime, because their addresses are only handed over at
// boot. Replies come in real time here, so tests wait with until() and not by a fixed number of
// frames.
struct Loopback : ActivityFixture {
    FakeServices fake{{.key = kKey, .token = "seeded-token-7Hq", .approveAfterPolls = 1}};
    std::vector<std::string> requestLines;
    void SetUp() override {
        // Set before start() so that the first request is recorded too. The lock is needed because
        // requests may be reported from a thread other than the one that runs the test.
        fake.onRequest([this](const std::string& l) {
            std::lock_guard lock(mutex);
            requestLines.push_back(l);
        });
        ASSERT_TRUE(fake.start());
        boot("Linux", false, fake.feedUrl(), fake.graphUrl());
    }
    std::mutex mutex;
    // Steps frames until the condition holds (the services answer in real time).
    template <class F> bool until(F done, int seconds = 10) {
        // The condition is tested before the deadline, so one that already holds returns true
        // without a step. A false result means the time ran out, and callers assert on it, since
        // what they read next would not be there.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            rt->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void registerSeededPlayer() {
        // With the token on disk a normal login goes straight to the profile and shows no device
        // code.
        rt->service<engine::Files>().writeText("token.sys", "seeded-token-7Hq", engine::Folder::Documents);
        bool ended = false;
        libActivity::loginFacebook({.type = "normal", .ended = [&](const std::string&) { ended = true; }});
        // The friend list may come after the registration.
        ASSERT_TRUE(until([&] { return ended && libActivity::stateRecord()["ListFriends"].size() == 35; }));
        ASSERT_TRUE(libActivity::isLoginfb());
    }
    // Call it at the end of a test, when the traffic is done: it searches what was logged and
    // requested so far. The lock is held throughout because requestLines may still grow.
    void noSecretAnywhere() {
        std::lock_guard lock(mutex);
        for (const auto* lines : {&log.lines, &requestLines})
            for (const auto& l : *lines)
                for (const char* secret : {kKey, "seeded-token-7Hq", "dc1x7Q"})
                    EXPECT_EQ(l.find(secret), std::string::npos) << l;
    }
};

TEST_F(Loopback, ASeededPlayerReadsWritesAndLikes) {
    registerSeededPlayer();
    EXPECT_EQ(libActivity::getUserId(), 1);
    EXPECT_EQ(libActivity::stateRecord()["ListFriends"].size(), 35u); // two pages
    // Starts at -1 because 0 is a valid count and could not be told from no answer yet.
    int unread = -1;
    libActivity::countCommentNotRead([&](int n) { unread = n; });
    ASSERT_TRUE(until([&] { return unread >= 0; }));
    EXPECT_EQ(unread, 150);
    std::optional<libActivity::Answer> page;
    libActivity::loadListTopic("", 10, [&](const libActivity::Answer& a) { page = a; });
    ASSERT_TRUE(until([&] { return page.has_value(); }));
    ASSERT_FALSE(page->error);
    EXPECT_EQ((*page->data)["list_topic"].size(), 10u);
    // The first page holds the ten newest topics, 25 down to 16, and the cursors keep both ends.
    EXPECT_EQ(libActivity::topicCursors().newest, 25);
    EXPECT_EQ(libActivity::topicCursors().oldest, 16);
    // Without the reset until() would return at once on the first page's answer.
    page.reset();
    libActivity::loadListTopic("bottom", 10, [&](const libActivity::Answer& a) { page = a; });
    ASSERT_TRUE(until([&] { return page.has_value(); }));
    // "bottom" continues below the oldest cursor: 16 was the last topic held, so the next page
    // begins with 15.
    EXPECT_EQ((*page->data)["list_topic"][0]["TopicId"], 15);
    // A topic with every sign the form must carry, then a like given and taken back.
    const std::string text = "Chào + & % = bạn\nhẹn gặp lại";
    std::optional<libActivity::Answer> made;
    libActivity::insertTopic(text, [&](const libActivity::Answer& a) { made = a; });
    ASSERT_TRUE(until([&] { return made.has_value(); }));
    ASSERT_FALSE(made->error);
    // Equality shows that the reserved signs, the line break and the Vietnamese letters survive
    // the form encoding on the way out and the JSON on the way back.
    EXPECT_EQ((*made->data)["data"]["Contents"], text);
    EXPECT_EQ(libActivity::topicCursors().newest, 26);
    std::vector<std::string> states;
    // The same call toggles the like. Each answer is awaited before the next call, so i + 1 states
    // must be in, and the order like, dislike is certain.
    for (int i = 0; i < 2; ++i) {
        libActivity::likeTopic(26, [&](const libActivity::Outcome& o) { states.push_back(o.state); }, {});
        ASSERT_TRUE(until([&] { return states.size() == static_cast<size_t>(i + 1); }));
    }
    EXPECT_EQ(states, (std::vector<std::string>{"like", "dislike"}));
    // Another player's topic can be neither edited nor deleted.
    std::optional<std::string> refused;
    // An error without a text is recorded as "?", so it ends the wait but still fails the
    // comparison with "unable_delete".
    libActivity::deleteTopic(24, {}, [&](const std::optional<std::string>& t) { refused = t.value_or("?"); });
    ASSERT_TRUE(until([&] { return refused.has_value(); }));
    EXPECT_EQ(refused, "unable_delete");
    noSecretAnywhere();
}

TEST_F(Loopback, ADeviceCodeLoginOverTheWire) {
    bool ended = false;
    std::string code;
    // No token file is written in this test, so the login has to poll for approval in real time,
    // which is why it is given 20 seconds.
    libActivity::loginFacebook({.type = "normal",
                                .login_device = [&](const std::string&, const std::string& c) { code = c; },
                                .ended = [&](const std::string&) { ended = true; }});
    ASSERT_TRUE(until([&] { return ended; }, 20));
    EXPECT_EQ(code, "TZ1001");
    // The token won by polling is saved, so a later start can use it as a remembered one.
    EXPECT_EQ(fileText("token.sys"), "seeded-token-7Hq");
    EXPECT_EQ(libActivity::getUserId(), 1);
    noSecretAnywhere();
}

TEST_F(Loopback, APlayersFaceComesOnceAndIsShown) {
    auto view = std::make_shared<activity::libFunction::AvatarView>(80, 80);
    rt->stage()->insert(view);
    bool done = false;
    activity::libFunction::addAvatar(view, "100002", 2, [&] { done = true; });
    ASSERT_TRUE(until([&] { return done; }));
    // The cache name is built from the graph id and the size argument, 100002 and 2.
    auto bytes = rt->service<engine::Files>().readBytes("100002_2_activity.png", engine::Folder::Temporary);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(activity::libFunction::isSafePicture(*bytes));
    EXPECT_GT(bytes->size(), 1000u); // a drawn face, not the stand-in dot
    // Exactly one child: the picture is put into the view once and nothing else is left beside it.
    ASSERT_EQ(view->numChildren(), 1u);
    EXPECT_NE(std::static_pointer_cast<engine::Image>(view->at(0))->path().find("100002_2_activity.png"),
              std::string::npos);
}

// Every hostile mode ends in a failure answer: no crash, the player, the token and the files kept.
TEST_F(Loopback, HostileModesLeaveThePlayerAsTheyFoundHim) {
    registerSeededPlayer();
    // Taken after the registration, so the comparison at the end is against a logged-in player's
    // file and not an empty one.
    std::string before = fileText("activity.sys");
    for (FakeMode mode : {FakeMode::KeyCase, FakeMode::Status500, FakeMode::Html, FakeMode::NotJson,
                          FakeMode::WrongTypes, FakeMode::Huge, FakeMode::EmptyLists, FakeMode::HostileIds}) {
        fake.setMode(mode);
        int answers = 0;
        std::optional<libActivity::Answer> list;
        // Three calls must give three answers, and the like counts through whichever of its
        // callbacks fires. The callbacks refer to locals of this round, so the round may not end
        // before all three have come.
        libActivity::loadListTopic("bottom", 10, [&](const libActivity::Answer& a) { list = a, ++answers; });
        libActivity::countCommentNotRead([&](int) { ++answers; });
        libActivity::likeTopic(
            3, [&](auto&&) { ++answers; }, [&](auto&&) { ++answers; });
        ASSERT_TRUE(until([&] { return answers == 3; }, 20)) << static_cast<int>(mode);
        // Some modes still deliver data. Then the rows that got through must have a positive topic
        // id and must not carry the path-like graph id.
        if (list->data)
            for (const auto& r : (*list->data)["list_topic"]) {
                EXPECT_FALSE(r.contains("Fb_Id") && r["Fb_Id"] == "../x");
                EXPECT_GT(r["TopicId"].get<long long>(), 0);
            }
        EXPECT_EQ(libActivity::getUserId(), 1);
    }
    EXPECT_EQ(fileText("activity.sys"), before);
    EXPECT_EQ(fileText("token.sys"), "seeded-token-7Hq");
    noSecretAnywhere();
}

} // namespace
