#include "activity_fixture.h"

#include "engine/device/device.h"
#include "engine/social/social_login.h"
#include "servers/loopback_server.h"

#include <sys/stat.h>

using namespace activity_test;
using Facebook::LoginAnswer;

namespace {

// Tests that need another platform or graph address boot again. That replaces the runtime and the
// transport, so replies scripted before it are lost, while answers stays and has to be cleared by
// hand.
struct FacebookClient : ActivityFixture {
    std::vector<std::pair<double, LoginAnswer>> answers;
    void SetUp() override { boot(); }
    void login(bool allowDeviceCode = true) {
        Facebook::login([this](const LoginAnswer& a) { answers.emplace_back(rt->now(), a); },
                        {.allowDeviceCode = allowDeviceCode});
    }
    std::vector<std::string> statuses() const {
        std::vector<std::string> out;
        for (const auto& [t, a] : answers)
            out.push_back(a.status);
        return out;
    }
    // Counts device-token requests since the last boot, whether or not they have been answered.
    size_t polls() const {
        size_t n = 0;
        for (const auto& j : transport->sent())
            n += j.url.find("type=device_token") != std::string::npos;
        return n;
    }
    void codeReply(json extra = json::object()) {
        json r{{"code", "secret-device-code"},
               {"user_code", "ABCD-12"},
               {"verification_uri", "https://social.test/device"}};
        // Keys in extra replace or join the standard reply. Without "interval" and "expires_in"
        // the client falls back on its defaults.
        r.update(extra);
        graph("oauth/device?type=device_code", r);
    }
    void pollReply(int status, json body) { graph("oauth/device?type=device_token", body, status); }
    std::string token() const {
        return rt->service<engine::Files>()
            .readText("token.sys", engine::Folder::Documents)
            .value_or("<none>");
    }
};

TEST_F(FacebookClient, DeviceCodeTimingFollowsTheCheckedAnswer) {
    // Expiry is reported one interval after the last poll. With 10 and 60 the polls fall at 10 to
    // 60 s, which makes 6, and the answer comes at 70 s. The defaults give 84 polls 5 s apart, up
    // to 420 s, and the answer at 425 s.
    struct Case {
        json extra;
        size_t polls;
        double expiresAfterMs;
    } cases[] = {
        {json::object(), 84, 425000},
        {{{"interval", 10}, {"expires_in", 60}}, 6, 70000},
        {{{"interval", 0}, {"expires_in", 99999}}, 84, 425000}, // outside the bounds: the defaults
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.dump());
        // A new transport per case lets polls() start from zero.
        boot();
        answers.clear();
        codeReply(c.extra);
        pollReply(400, {{"error", {{"message", "pending"}}}});
        login();
        frames(2);
        ASSERT_EQ(statuses(), std::vector<std::string>{"login_device"});
        EXPECT_EQ(answers[0].second.user_code, "ABCD-12");
        EXPECT_EQ(answers[0].second.uri, "https://social.test/device");
        double codeAt = answers[0].first;
        // Five seconds more than needed, so that a poll sent after the expiry would show in the
        // count.
        rt->advance(c.expiresAfterMs + 5000);
        EXPECT_EQ(polls(), c.polls);
        ASSERT_EQ(statuses().back(), "expires_login_device");
        EXPECT_NEAR(answers.back().first - codeAt, c.expiresAfterMs, 20);
        EXPECT_FALSE(Facebook::isLoginDeviceRunning());
    }
}

TEST_F(FacebookClient, AFailedPollReportsAndPollingGoesOn) {
    codeReply({{"interval", 5}});
    transport->on(std::string(kGraph) + "oauth/device?type=device_token", {.failure = "reset"});
    login();
    rt->advance(5100);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"login_device", "network_error"}));
    // Replaces the scripted failure at the same address, so the next poll is the one that
    // succeeds.
    pollReply(200, {{"access_token", "fresh-token-1"}});
    rt->advance(5100);
    EXPECT_EQ(statuses().back(), "login_success");
    EXPECT_EQ(answers.back().second.AccessToken, "fresh-token-1");
    EXPECT_EQ(token(), "fresh-token-1");
    EXPECT_EQ(Facebook::getAccessToken(), "fresh-token-1");
    // Time for several more intervals: a client that kept polling after its success would exceed
    // two.
    rt->advance(20000);
    EXPECT_EQ(polls(), 2u); // stopped
    EXPECT_FALSE(logHolds("fresh-token-1"));
    EXPECT_FALSE(logHolds("secret-device-code"));
}

TEST_F(FacebookClient, CancelStopsPollingAndALateApprovalLogsNobodyIn) {
    codeReply();
    // The poll goes out at about 5 s and its answer is due at about 8 s, so the cancel at 5.1 s
    // falls between them. The approval then arrives during the 30 s that follow.
    transport->on(std::string(kGraph) + "oauth/device?type=device_token",
                  {.status = 200, .body = json{{"access_token", "late"}}.dump(), .delayMs = 3000});
    login();
    rt->advance(5100); // one poll in flight
    EXPECT_EQ(polls(), 1u);
    Facebook::cancelLoginDevice();
    rt->advance(30000);
    EXPECT_EQ(polls(), 1u);
    EXPECT_EQ(statuses(), std::vector<std::string>{"login_device"});
    EXPECT_FALSE(Facebook::getAccessToken());
}

TEST_F(FacebookClient, OnePollInFlightAtATime) {
    codeReply();
    transport->on(std::string(kGraph) + "oauth/device?type=device_token",
                  {.status = 400, .body = "{}", .delayMs = 12000});
    login();
    rt->advance(30100);
    EXPECT_EQ(polls(), 3u); // at 5 s, 20 s (after the 17 s answer), 30 s
}

TEST_F(FacebookClient, BadCodeRepliesAreLoginErrors) {
    // One fault per reply: an empty device code, a user code of 65 characters, an address with a
    // script scheme, and an array in place of an object.
    for (json bad :
         {json{{"code", ""}, {"user_code", "A"}, {"verification_uri", "https://x.test/"}},
          json{{"code", "c"}, {"user_code", std::string(65, 'A')}, {"verification_uri", "https://x.test/"}},
          json{{"code", "c"}, {"user_code", "A"}, {"verification_uri", "javascript:alert(1)"}},
          json::array()}) {
        answers.clear();
        graph("oauth/device?type=device_code", bad);
        login();
        frames(2);
        EXPECT_EQ(statuses(), std::vector<std::string>{"login_error"}) << bad.dump();
    }
    answers.clear();
    login(false); // an automatic login never shows a code
    // No frame has run since the call, so the answer must have come from inside login.
    EXPECT_EQ(statuses(), std::vector<std::string>{"not_login"});
}

TEST_F(FacebookClient, FriendPagesAreGatheredInOrderOnTheGraphHostOnly) {
    auto page = [](int from, int count, const std::string& next) {
        json p{{"data", json::array()}, {"summary", {{"total_count", 35}}}};
        for (int i = from; i < from + count; ++i)
            p["data"].push_back({{"id", std::to_string(i)}});
        if (!next.empty()) p["paging"]["next"] = next;
        return p;
    };
    // With a stored token, login succeeds inside the call and the test can go straight to the
    // friend requests.
    rt->service<engine::Files>().writeText("token.sys", "tok\n", engine::Folder::Documents);
    login();
    ASSERT_EQ(statuses(), std::vector<std::string>{"login_success"});
    // The first page holds 25 friends and the second 10. A next link to another host is not
    // followed, which leaves 25 and still counts as success. A second page that names itself as
    // the next one must not be read twice, so the total stays 35.
    struct Case {
        std::string second, third;
        size_t total;
    } cases[] = {
        {std::string(kGraph) + "page2", "", 35},
        {"https://elsewhere.test/page2", "", 25},
        {std::string(kGraph) + "page2", std::string(kGraph) + "page2", 35}, // a page already read: stops
    };
    for (const auto& c : cases) {
        graph("me/friends/", page(0, 25, c.second));
        graph("page2", page(25, 10, c.third));
        std::optional<Facebook::GraphAnswer> got;
        Facebook::getListFriends([&](const Facebook::GraphAnswer& a) { got = a; });
        frames(4);
        ASSERT_TRUE(got) << c.second;
        EXPECT_EQ(got->status, "get_success");
        ASSERT_EQ(got->data->size(), c.total) << c.second;
        // Index 24 is the last friend of the first page, so this fails if the second page was put
        // in front.
        EXPECT_EQ((*got->data)[24]["id"], "24");
        // Taken from the summary of the reply, so it is 35 even where only 25 friends were
        // gathered.
        EXPECT_EQ(got->total_count, 35);
    }
}

TEST_F(FacebookClient, AStaleTokenIsDroppedAnOfflineFailureKeepsIt) {
    rt->service<engine::Files>().writeText("token.sys", "  stale  \n", engine::Folder::Documents);
    login();
    EXPECT_EQ(statuses(), std::vector<std::string>{"login_success"}); // inside the call, nothing asked
    EXPECT_EQ(sentCount(), 0u);
    transport->on(std::string(kGraph) + "me/", {.failure = "unreachable"});
    std::optional<Facebook::GraphAnswer> got;
    Facebook::getMe([&](const Facebook::GraphAnswer& a) { got = a; });
    frames();
    EXPECT_EQ(got->status, "get_error");
    // A request that never reached the server says nothing about the token, so the file stays as
    // it was, blanks included.
    EXPECT_EQ(token(), "  stale  \n");
    graph("me/", {{"error", {{"message", "Invalid token"}}}}, 400);
    Facebook::getMe([&](const Facebook::GraphAnswer& a) { got = a; });
    frames();
    EXPECT_EQ(got->status, "token_error");
    EXPECT_EQ((*got->error)["message"], "Invalid token");
    EXPECT_EQ(token(), "");
    Facebook::getMe([&](const Facebook::GraphAnswer& a) { got = a; });
    EXPECT_EQ(got->status, "token_error"); // inside the call, no token any more
    // A token file of blanks is no token: the device code starts.
    rt->service<engine::Files>().writeText("token.sys", " \n\t", engine::Folder::Documents);
    codeReply();
    answers.clear();
    login();
    frames(2);
    EXPECT_EQ(statuses(), std::vector<std::string>{"login_device"});
}

TEST_F(FacebookClient, TheTokenFileIsPrivate) {
    codeReply({{"interval", 1}});
    pollReply(200, {{"access_token", "new-token"}});
    login();
    rt->advance(1100);
    EXPECT_EQ(token(), "new-token");
    struct stat st {};
    ASSERT_EQ(stat(tmp.file("documents/token.sys").c_str(), &st), 0);
    // The mask drops the file type bits, leaving read and write for the owner and nothing for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

// The plug-in road of the phones, played by the engine's stand-in.
TEST_F(FacebookClient, PhonePluginAnswers) {
    struct Case {
        const char* name;
        engine::LoginEvent event;
        bool probeAnswers;
        const char* status;
    } cases[] = {
        {"login", {.phase = "login", .token = "phone-token"}, true, "login_success"},
        {"error, offline", {.phase = "loginFailed", .isError = true}, false, "network_error"},
        {"error, online", {.phase = "loginFailed", .isError = true}, true, "login_error"},
        {"logout", {.phase = "logout"}, true, "logout"},
        {"other", {.phase = "loginCancelled"}, true, "login_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boot("Android");
        answers.clear();
        // The graph root is what the client probes after a plug-in error. With a reply there the
        // error is a login error; without one it counts as being offline.
        if (c.probeAnswers) graph("", json::object());
        auto& plugin = rt->service<engine::SocialLogin>();
        plugin.scriptAnswer(c.event);
        login();
        frames(4);
        EXPECT_EQ(statuses(), std::vector<std::string>{c.status});
        // An install is reported after a successful login only, so the other cases expect none.
        EXPECT_EQ(plugin.installs(), std::string(c.status) == "login_success" ? 1 : 0);
        EXPECT_EQ(plugin.lastPermissions(), Facebook::defaultPermissions());
    }
    // Each boot removes the file, so this sees the last case alone: a cancelled login leaves a
    // token file that is empty.
    EXPECT_EQ(token(), "");
}

TEST_F(FacebookClient, WithOnlyTheOlderInterfaceTheAppIdGoesFirst) {
    boot("iPhone OS");
    auto& plugin = rt->service<engine::SocialLogin>();
    plugin.offerOnlyOlderInterface();
    plugin.scriptAnswer({.phase = "login", .token = "old-plugin-token"});
    login();
    frames(2);
    EXPECT_EQ(statuses(), std::vector<std::string>{"login_success"});
    // The id is the one that boot passes to libActivity::init.
    EXPECT_EQ(plugin.lastAppId(), "4242");
    EXPECT_EQ(plugin.installs(), 1);
}

TEST_F(FacebookClient, WinPhoneOpensTheDialogAndUsesTheEventNextTime) {
    boot("WinPhone");
    login();
    frames();
    // The first login only opens the dialog. The token comes later with the "facebook" event, and
    // a second login call picks it up and answers.
    EXPECT_TRUE(answers.empty());
    const auto& links = rt->service<engine::Device>().openedLinks();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0],
              "https://social.test/dialog/oauth?_rdr=p&client_id=4242&redirect_uri=fb4242://"
              "authorize?action=connect&scope=public_profile,email,user_friends&response_type=token");
    engine::Event e;
    e.name = "facebook";
    e.extra = {{"action", std::string("share")},
               {"type", std::string("session")},
               {"phase", std::string("login")},
               {"token", std::string("wp-token")}};
    rt->dispatchEvent(e);
    EXPECT_EQ(Facebook::getActionWinPhone(), "share");
    login();
    ASSERT_EQ(statuses(), std::vector<std::string>{"login_success"});
    EXPECT_EQ(answers[0].second.action, "share");
    EXPECT_EQ(token(), "wp-token");
}

TEST_F(FacebookClient, TvUsesTheDeviceCodeAndKeepsTheTokenInTheTemporaryFolder) {
    boot("tvOS");
    codeReply({{"interval", 1}});
    pollReply(200, {{"access_token", "tv-token"}});
    login();
    // Covers the code request and the first poll at the interval of 1 s.
    rt->advance(1100);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"login_device", "login_success"}));
    // token() looks in the documents folder, so the temporary one is read directly.
    EXPECT_EQ(rt->service<engine::Files>().readText("token.sys", engine::Folder::Temporary), "tv-token");
}

TEST_F(FacebookClient, SecretsNeverGoOverPlainHttpElsewhere) {
    boot("Linux", true, kFeed, "http://graph.example/");
    // A good reply is scripted, so the error can only be the client's own refusal, and the count
    // of 0 confirms that the token never left.
    transport->on("http://graph.example/", {.status = 200, .body = "{\"id\":\"1\"}"});
    rt->service<engine::Files>().writeText("token.sys", "tok", engine::Folder::Documents);
    login();
    std::optional<Facebook::GraphAnswer> got;
    Facebook::getMe([&](const Facebook::GraphAnswer& a) { got = a; });
    frames();
    EXPECT_EQ(got->status, "get_error");
    EXPECT_EQ(sentCount(), 0u);
    // Plain HTTP is accepted for the loopback address, which lets tests use local servers; the
    // same scheme to another host is refused.
    EXPECT_TRUE(Facebook::secretMayGoTo("http://127.0.0.1:5000/x"));
    EXPECT_TRUE(Facebook::secretMayGoTo("https://graph.example/"));
    EXPECT_FALSE(Facebook::secretMayGoTo("http://graph.example/"));
}

// The second client differs from the live one in five points.
TEST_F(FacebookClient, TheSecondClientsFivePoints) {
    testing_support::LoopbackServer probe;
    ASSERT_TRUE(probe.start());
    auto second = [&](const std::string& platform, const std::string& probeHost) {
        boot(platform);
        Facebook::setVariant(Facebook::Variant::Second);
        // The probe host is a setting of the runtime that boot has just made, so it must be set
        // after boot.
        rt->service<engine::Settings>().set(setting::ProbeHost, probeHost);
        answers.clear();
    };
    const std::string reachable = "127.0.0.1:" + std::to_string(probe.port());
    // 2: no connection, no login, whatever "token.sys" holds.
    second("Linux", "127.0.0.1:1");
    rt->service<engine::Files>().writeText("token.sys", "tok", engine::Folder::Documents);
    login();
    // Answered without a frame, although a token is stored. The live client would have reported
    // "login_success" here.
    EXPECT_EQ(statuses(), std::vector<std::string>{"network_error"});
    // 1 and 4: ten-second time-outs; a failed first request is a login error, a failed poll is silent.
    second("Linux", reachable);
    transport->on(std::string(kGraph) + "oauth/device?type=device_code", {.failure = "reset"});
    login();
    frames(2);
    EXPECT_EQ(statuses(), std::vector<std::string>{"login_error"});
    EXPECT_EQ(transport->sent().back().timeoutMs, 10000);
    answers.clear();
    codeReply();
    transport->on(std::string(kGraph) + "oauth/device?type=device_token", {.failure = "reset"});
    login();
    // Long enough for two polls at the default interval. Both fail, yet no "network_error" joins
    // the answers as it does with the live client.
    rt->advance(10100);
    EXPECT_EQ(statuses(), std::vector<std::string>{"login_device"});
    // 3: plug-in errors are judged without a probe, and a logout answers nothing.
    second("Android", reachable);
    auto& plugin = rt->service<engine::SocialLogin>();
    plugin.scriptAnswer({.phase = "loginFailed", .isError = true});
    login();
    frames(3);
    // The graph root has no reply here, which makes the live client say "network_error". The
    // second one says "login_error" and sends nothing.
    EXPECT_EQ(statuses(), std::vector<std::string>{"login_error"});
    EXPECT_EQ(sentCount(), 0u);
    answers.clear();
    plugin.scriptAnswer({.phase = "logout"});
    login();
    frames(3);
    // The live client answers "logout" to the same plug-in event.
    EXPECT_TRUE(answers.empty());
    // 5: the WinPhone questions answer only there.
    engine::Event e;
    e.name = "facebook";
    e.extra = {{"action", std::string("share")}, {"type", std::string("session")}};
    rt->dispatchEvent(e);
    // The runtime is still the Android one, so the action carried by the event is not handed out.
    EXPECT_FALSE(Facebook::getActionWinPhone());
    EXPECT_FALSE(Facebook::isFacebookWinPhone());
}

} // namespace
