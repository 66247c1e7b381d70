// The feed's login as the player sees it: the loading cover, the device-code prompt with its one
// CANCEL (the back key too), and the success and error boxes, in both languages.
#include <nlohmann/json.hpp>

#include "activity/Facebook.h"
#include "activity/libActivity.h"
#include "engine/network/scripted/scripted_transport.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "scripts/class/Control.h"
#include "scripts/class/activityPrompts.h"
#include "scripts/startup.h"
#include "support/frame.h"
#include "widget_fixture.h"

using namespace engine;
using namespace testing_support;
using nlohmann::json;

namespace {

// Base URL of the scripted graph service. The fixture stores it as the GraphUrl setting and also
// uses it to build the scripted addresses, so the two must stay the same string for requests to
// find their answers.
constexpr const char* kGraph = "https://graph.test/";

// Runs the real login code against canned answers: a scripted transport replaces the network, so a
// test can choose what the server says and count what was asked of it.
struct LoginPrompts : WidgetTest {
    ScriptedTransport* transport = nullptr;
    LoginPrompts() {
        auto backdrop = std::make_shared<Image>("wex2017logo.png", 1280, 720);
        backdrop->x = 640, backdrop->y = 360;
        rt.stage()->insert(backdrop);
        rt.service<Settings>().set(setting::GraphUrl, kGraph);
        rt.service<Settings>().set(setting::FeedKey, "K3YK3YK3YK3YK3YK3YK3YK3YK3YK3Y12");
        auto t = std::make_unique<ScriptedTransport>(rt);
        // The raw pointer is taken before the move. The Network service owns the transport from
        // then on, so the pointer is good only while that service keeps it.
        transport = t.get();
        rt.service<Network>().setTransport(std::move(t));
        // The user_code and verification_uri given here are the two strings that the device test
        // expects to find in the prompt's message.
        transport->on(std::string(kGraph) + "oauth/device?type=device_code",
                      {.status = 200,
                       .body = json{{"code", "c0de"},
                                    {"user_code", "TZ-4821"},
                                    {"verification_uri", "https://social.test/device"}}
                                   .dump()});
        // A poll for the token gets a 400 with an empty object, so no token arrives and the prompt
        // stays up until the test cancels it.
        transport->on(std::string(kGraph) + "oauth/device?type=device_token", {.status = 400, .body = "{}"});
        Control::load();
        activityPrompts::install();
        libActivity::init({.AppId = 5, .UrlServer = "https://feed.test/", .FacebookAppId = "4242"});
        game::global().isShowScene = true;
    }
    // Counts over everything sent since the fixture was built, so the figure carries over from one
    // language to the next. Each URL that matches adds 1, the others add 0.
    size_t polls() const {
        size_t n = 0;
        for (const auto& j : transport->sent())
            n += j.url.find("type=device_token") != std::string::npos;
        return n;
    }
    // Starts the prompted login in a language and lets its first box come up.
    UI_Game::BoxMessagePtr prompt(const char* lang) {
        // The language goes in before the login starts, because the texts of the box that comes up
        // are compared in that language.
        game::global().setting.language = lang;
        activityPrompts::loginWithPrompts("normal");
        rt.advance(400);
        auto box = Control::boxMessage();
        EXPECT_TRUE(box->isShow) << lang;
        return box;
    }
    // ASSERT_FALSE returns from this helper only: an empty frame skips the comparison, but the
    // calling test goes on.
    void look(const std::string& name) {
        Frame f = captureFrame(rt);
        ASSERT_FALSE(f.empty());
        EXPECT_TRUE(matchesReference(f, name));
    }
};

// Both languages run in one fixture, so the second login also shows that a cancelled one can be
// started again.
TEST_F(LoginPrompts, TheDeviceCodePromptAndItsCancelInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    for (const char* lang : {"en", "vi"}) {
        auto box = prompt(lang);
        EXPECT_EQ(Control::ModalLoading()->alpha, 0); // the prompt took the cover's place
        EXPECT_EQ(box->title->text(), language::get("txt_login_facebook"));
        EXPECT_EQ(box->message->text(),
                  language::get("go_to_facebook_device",
                                {std::string("https://social.test/device"), std::string("TZ-4821")}));
        // The OK button is faded out completely, which leaves CANCEL as the only choice.
        EXPECT_EQ(box->btnOk->alpha, 0);
        look(std::string("login_device_") + lang);
        rt.advance(5100);
        // One poll per login falls within the 5500 ms since its start (400 in prompt, 5100 here).
        // The count is cumulative, hence 1 after English and 2 after Vietnamese.
        EXPECT_EQ(polls(), std::string(lang) == "en" ? 1u : 2u);
        // CANCEL in English, the back key in Vietnamese: both stop the polling.
        if (std::string(lang) == "en") {
            tapOn(*box->btnCancel);
        } else {
            Event e;
            e.name = "key", e.keyName = "back", e.phase = "down";
            game::onBackKey(e);
        }
        rt.advance(400);
        EXPECT_FALSE(box->isShow);
        EXPECT_FALSE(Facebook::isLoginDeviceRunning());
        size_t after = polls();
        // 20 seconds is several times the wait in which one poll went out, so a poll timer left
        // running would raise the count.
        rt.advance(20000);
        EXPECT_EQ(polls(), after);
    }
    // The loop ends on Vietnamese. The checks above compare the box with the same table it draws
    // from; this literal pins the table's own text.
    EXPECT_EQ(language::get("txt_login_facebook"), "ĐĂNG NHẬP FB");
}

TEST_F(LoginPrompts, SuccessAndErrorBoxesInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    // Takes the place of the fixture's good answer for the same address, so the login fails at its
    // first request.
    transport->on(std::string(kGraph) + "oauth/device?type=device_code", {.failure = "down"});
    for (const char* lang : {"en", "vi"}) {
        auto box = prompt(lang);
        EXPECT_EQ(box->title->text(), language::get("txt_error"));
        EXPECT_EQ(box->message->text(), language::get("network_error"));
        look(std::string("login_error_") + lang);
        // Closes the error box, so the next language starts with no box up.
        tapOn(*box->btnOk);
        rt.advance(400);
    }
    // A login that registers the player ends in the success box; OK runs the write's answer.
    transport->on(std::string(kGraph) + "me/",
                  {.status = 200, .body = json{{"id", "1"}, {"name", "T"}}.dump()});
    transport->on(std::string(kGraph) + "me/friends/",
                  {.status = 200, .body = json{{"data", json::array()}}.dump()});
    // The key_hash is the same string that the fixture stored as the feed key.
    transport->on("https://feed.test/", {.status = 200,
                                         .body = json{{"key_hash", "K3YK3YK3YK3YK3YK3YK3YK3YK3YK3Y12"},
                                                      {"result", 1},
                                                      {"infoUser", {{"UserId", 3}}}}
                                                     .dump()});
    rt.service<Files>().writeText("token.sys", "tok", Folder::Documents);
    for (const char* lang : {"en", "vi"}) {
        game::global().setting.language = lang;
        libActivity::clearUser();
        // Written after clearUser, so each round starts with no user but with a token on disk.
        rt.service<Files>().writeText("token.sys", "tok", Folder::Documents);
        std::vector<std::string> answers;
        // Notes the error if there is one, otherwise the type. The list is captured by reference
        // and lives for one round, so the last answer has to come before the round ends.
        libActivity::insertTopic("hi", [&](const libActivity::Answer& a) {
            answers.push_back(a.error ? *a.error : a.type.value_or(""));
        });
        rt.advance(400);
        auto box = Control::boxMessage();
        ASSERT_TRUE(box->isShow) << lang;
        EXPECT_EQ(box->message->text(), language::get("login_success"));
        look(std::string("login_success_") + lang);
        tapOn(*box->btnOk);
        rt.advance(400);
        // One insertTopic calls back twice: first with not_login, as no user is there yet, then
        // with login_success.
        EXPECT_EQ(answers, (std::vector<std::string>{"not_login", "login_success"}));
    }
}

} // namespace
