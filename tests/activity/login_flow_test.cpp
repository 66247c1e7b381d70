/*
 * Runs the Facebook login of libActivity against scripted graph and feed replies, and compares the
 * order of its callbacks, the saved files and the player's state afterwards. A remembered login is
 * written to the documents folder after boot, which makes the runtime, and before init, which
 * stands for the start of the game. The login then takes its token from the file, from the
 * platform's plugin or from a device code, reads the profile and registers the player with the
 * feed. Callbacks are recorded as plain strings, so a test can compare a whole run as one list.
 * Replies arrive only as frames are stepped or the clock is advanced, which lets a test look at
 * the state between two steps.
 */
#include "activity_fixture.h"

#include "engine/social/social_login.h"

using namespace activity_test;

namespace {

struct Seen {
    std::vector<std::string> calls;
    // The returned callbacks hold a pointer to this Seen, so it must stay in place until the login
    // has ended. Arguments are joined into the entry: an end with "success" is recorded as "ended
    // success".
    libActivity::LoginOptions options(const std::string& type) {
        libActivity::LoginOptions o;
        o.type = type;
        o.began = [this] { calls.push_back("began"); };
        o.complete = [this] { calls.push_back("complete"); };
        o.success = [this] { calls.push_back("success"); };
        o.logout = [this] { calls.push_back("logout"); };
        o.login_device = [this](const std::string& uri, const std::string& code) {
            calls.push_back("device " + uri + " " + code);
        };
        o.ended = [this](const std::string& t) { calls.push_back("ended " + t); };
        o.error = [this](const std::string& t) { calls.push_back("error " + t); };
        return o;
    }
};

// A key in extra replaces the default of the same name and the others stay. It can't take a key
// away, so the test of a profile without a gender erases it from the result.
json profile(json extra = json::object()) {
    json me{{"id", "100001"}, {"name", "Tarrik Tester"}, {"gender", "male"}, {"email", "t@x.invalid"}};
    me.update(extra);
    return me;
}

struct LoginFlow : ActivityFixture {
    Seen seen;
    // Needs a booted runtime. The flag and the token go into separate files, and a silent login is
    // tested with both present.
    void remember(const std::string& token = "saved-token") {
        auto& files = rt->service<engine::Files>();
        files.writeText("activity.sys", R"({"isLoginfb":true,"ListFriends":[]})", engine::Folder::Documents);
        files.writeText("token.sys", token, engine::Folder::Documents);
    }
    // Scripts the whole way to a registered player with id 12. Tests that need a failure or a
    // delay call this first and then script one address again, which relies on the later script
    // taking over.
    void services(json me = profile()) {
        graph("me/", me);
        graph("me/friends/", {{"data", {{{"id", "7"}, {"name", "Friend"}}}}});
        reply("insertuser", keyed({{"result", 2}, {"infoUser", {{"UserId", 12}}}}));
    }
    // Throws when activity.sys is absent or isn't JSON, so a login that saved nothing fails the
    // test here instead of comparing equal to something empty.
    json state() const { return json::parse(fileText("activity.sys")); }
};

TEST_F(LoginFlow, AnAutoLoginWithoutARememberedLoginEndsAtOnce) {
    boot();
    libActivity::loginFacebook(seen.options("auto"));
    // Checked before a frame is stepped: the end is reported inside the call. The frames after it
    // would bring out a request that was only queued.
    EXPECT_EQ(seen.calls, std::vector<std::string>{"ended not_login"});
    frames();
    EXPECT_EQ(sentCount(), 0u);
    EXPECT_EQ(fileText("activity.sys"), "<missing>");
}

TEST_F(LoginFlow, TheStartUpWithTheFlagAndATokenRegistersSilently) {
    boot();
    remember();
    libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
    services();
    libActivity::loginFacebook(seen.options("auto"));
    // The token came from the file: the social login answered inside the call, requests are out.
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"began", "complete", "success"}));
    // The registration can't be one of these two, because its body carries the profile and that
    // has not been answered yet.
    EXPECT_EQ(sentCount(), 2u);
    // Holding a token isn't enough to count as logged in. The flag turns true only once the feed
    // has answered the registration, within the four frames below.
    EXPECT_FALSE(libActivity::isLoginfb());
    frames(4);
    EXPECT_EQ(seen.calls.back(), "ended success");
    EXPECT_TRUE(libActivity::isLoginfb());
    EXPECT_EQ(libActivity::getUserId(), 12);
    json s = state();
    EXPECT_EQ(s["isLoginfb"], true);
    EXPECT_EQ(s["UserInfoFB"]["UserId"], 12);
    // The user name is "fb" followed by the graph id, here 100001.
    EXPECT_EQ(s["UserInfoFB"]["UserName"], "fb100001");
    EXPECT_EQ(s["UserInfoFB"]["Gender"], 0);
    EXPECT_EQ(s["ListFriends"][0]["id"], "7");
    // The registration carried the profile and the device values.
    auto body = bodies("insertuser").at(0);
    EXPECT_NE(body.find("infoUser=%7B%22Email%22%3A%22t%40x.invalid%22"), std::string::npos) << body;
    EXPECT_NE(body.find("data_update="), std::string::npos);
    EXPECT_FALSE(logHolds("saved-token"));
    EXPECT_FALSE(logHolds(kKey));
}

TEST_F(LoginFlow, ClearUserForgetsThePlayerAndALateRegistration) {
    boot();
    remember();
    libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
    services();
    // Takes the place of the prompt reply from services(). It is held back by 800, and the clock
    // is advanced by 1000 after clearUser, so the answer arrives for a player who has already been
    // forgotten.
    reply("insertuser", keyed({{"result", 2}, {"infoUser", {{"UserId", 12}}}}), 200, 800);
    libActivity::loginFacebook(seen.options("auto"));
    frames(3); // profile answered, registration on its way
    libActivity::clearUser();
    rt->advance(1000);
    EXPECT_FALSE(libActivity::isLoginfb());
    EXPECT_FALSE(libActivity::getUserId());
    EXPECT_EQ(state(),
              json({{"UserInfoFB", json::object()}, {"isLoginfb", false}, {"ListFriends", json::array()}}));
    EXPECT_EQ(fileText("token.sys"), "");
    // Taken after the late reply has passed, so the comparison below covers the unread count
    // alone. Without a player that count is answered with 0 inside the call and sends nothing.
    size_t sent = sentCount();
    int count = -1;
    libActivity::countCommentNotRead([&](int n) { count = n; });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sentCount(), sent);
    // The next start makes no login.
    libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
    // A fresh recorder keeps the callbacks of the first login out of the comparison.
    Seen next;
    libActivity::loginFacebook(next.options("auto"));
    EXPECT_EQ(next.calls, std::vector<std::string>{"ended not_login"});
}

TEST_F(LoginFlow, ARejectedTokenRestartsTheLoginOnce) {
    // With this platform a normal login without a usable saved token asks the SocialLogin plugin,
    // where the default boot goes through a device code.
    boot("Android");
    auto& plugin = rt->service<engine::SocialLogin>();
    remember("stale-token");
    libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
    // The refusal is tied to the address and not to the token, so the plugin's new token is turned
    // down just like the saved one.
    graph("me/", {{"error", {{"message", "expired"}}}}, 400);
    graph("me/friends/", {{"error", {{"message", "expired"}}}}, 400);
    plugin.scriptAnswer({.phase = "login", .token = "also-rejected"});
    libActivity::loginFacebook(seen.options("normal"));
    frames(8);
    // The first start uses the saved token and the second the plugin's, hence two starts but one
    // plugin login. A further refusal ends in the error, which keeps a bad token from looping for
    // ever.
    EXPECT_EQ(std::count(seen.calls.begin(), seen.calls.end(), "began"), 2);
    EXPECT_EQ(seen.calls.back(), "error login_error");
    EXPECT_EQ(plugin.logins(), 1);
    EXPECT_EQ(fileText("token.sys"), "");
}

TEST_F(LoginFlow, FailuresEndInTheirErrorValues) {
    struct Case {
        const char* name;
        // Runs after init and before the login, so that each case can break one reply of an
        // otherwise working set.
        std::function<void(LoginFlow&)> arrange;
        const char* error;
    } cases[] = {
        {"profile unreachable",
         [](LoginFlow& t) {
             t.services();
             t.transport->on(std::string(kGraph) + "me/", {.failure = "down"});
         },
         "error can_not_get_info_user"},
        {"registration refused",
         [](LoginFlow& t) {
             t.services();
             t.reply("insertuser", keyed({{"result", 0}}));
         },
         "error unknown_error"},
        {"registration offline",
         [](LoginFlow& t) {
             t.services();
             t.transport->on(actionUrl("insertuser"), {.status = 503, .body = "busy"});
         },
         "error server_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        remember();
        libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
        // The recorder is a member shared by the cases. Without clearing it, a login that reported
        // nothing would be judged by the last entry of the case before.
        seen.calls.clear();
        c.arrange(*this);
        libActivity::loginFacebook(seen.options("auto"));
        frames(6);
        EXPECT_EQ(seen.calls.back(), c.error);
        EXPECT_FALSE(libActivity::isLoginfb());
        EXPECT_EQ(libActivity::stateRecord()["isLoginfb"], false);
    }
    // A network failure of the profile keeps the token for the next run.
    EXPECT_EQ(fileText("token.sys"), "saved-token");
}

TEST_F(LoginFlow, TheGenderComesFromTheProfileOrADraw) {
    // Each value goes through a complete login of its own, with "male" stored as 0 and "female" as
    // 1.
    for (auto [gender, expected] : {std::pair{json("male"), 0}, std::pair{json("female"), 1}}) {
        boot();
        remember();
        libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
        services(profile({{"gender", gender}}));
        libActivity::loginFacebook(seen.options("auto"));
        frames(4);
        EXPECT_EQ(libActivity::getUserInfoFB()["Gender"], expected);
    }
    boot();
    remember();
    libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
    json me = profile();
    me.erase("gender");
    services(me);
    libActivity::loginFacebook(seen.options("auto"));
    frames(4);
    int g = libActivity::getUserInfoFB()["Gender"].get<int>();
    // The draw isn't seeded here, so only its range can be checked.
    EXPECT_TRUE(g == 0 || g == 1);
}

TEST_F(LoginFlow, ADeviceCodeLoginRegistersAfterTheCode) {
    boot();
    // No token was saved, so a normal login asks for a code. The interval of 1 second lets a poll
    // fall within the 1500 ms advanced below.
    graph("oauth/device?type=device_code", {{"code", "c0de"},
                                            {"user_code", "TZ-9"},
                                            {"verification_uri", "https://social.test/device"},
                                            {"interval", 1}});
    graph("oauth/device?type=device_token", {{"access_token", "device-token"}});
    services();
    libActivity::loginFacebook(seen.options("normal"));
    rt->advance(1500);
    // "complete" comes twice, once before the code is shown and once when the token has arrived.
    // The player is given the user code TZ-9, while the device code itself goes to no callback and
    // must not reach the log either.
    EXPECT_EQ(seen.calls,
              (std::vector<std::string>{"began", "complete", "device https://social.test/device TZ-9",
                                        "complete", "success", "ended success"}));
    EXPECT_EQ(state()["isLoginfb"], true);
    EXPECT_FALSE(logHolds("device-token"));
    EXPECT_FALSE(logHolds("c0de"));
}

TEST_F(LoginFlow, UnreadableStateFilesCountAsNotLoggedIn) {
    // One text that doesn't parse, one that parses to an array instead of an object, and one
    // object whose flag is a string instead of a boolean.
    for (const char* text : {"not json", "[true]", R"({"isLoginfb":"yes"})"}) {
        boot();
        rt->service<engine::Files>().writeText("activity.sys", text, engine::Folder::Documents);
        libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
        Seen s;
        libActivity::loginFacebook(s.options("auto"));
        EXPECT_EQ(s.calls, std::vector<std::string>{"ended not_login"}) << text;
    }
}

} // namespace
