// Ads on the booted game against a loopback game server: the card after a game over, over the
// game-over box, which answers only once the card has gone; no card or banner during play.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <httplib.h>

#include "ads/ads_support.h"
#include "engine/ads/ads.h"
#include "engine/display/text.h"
#include "engine/settings/settings.h"
#include "libAdmob/adsSetup.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Control.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "servers/loopback_server.h"
#include "support/frame.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using ads_support::kSignature;

struct AdScenario : ::testing::Test {
    testing_support::LoopbackServer server;
    testing_support::TempFolder tmp;
    testing_support::LogCapture log;
    std::unique_ptr<engine::Runtime> rtp;
    engine::Ads* ads = nullptr;

    void boot(bool withServer) {
        if (withServer) {
            server.server().Get(
                "/api/ads/tarrikbirdwex2017ios.php", [](const httplib::Request&, httplib::Response& res) {
                    res.set_content(R"({"jAdsNetwork":"3","jAdmob":"2","jChartboost":"0","jRevmod":"0"})",
                                    "application/json");
                });
            ASSERT_TRUE(server.start());
        }
        rtp = std::make_unique<engine::Runtime>(ads_support::config(tmp));
        if (withServer) rtp->service<engine::Settings>().set(setting::ServerUrl, server.url());
        ads_support::setAccounts(*rtp, "Linux");
        ads = &rtp->service<engine::Ads>();
        game::startGame();
    }
    void TearDown() override {
        rtp.reset();
        server.stop();
        for (const auto& l : log.lines)
            EXPECT_EQ(l.find(kSignature), std::string::npos) << l;
    }
    engine::Runtime& rt() { return *rtp; }
    bool runUntil(const std::function<bool()>& done, double ms, bool realTime = false) {
        for (double end = rt().now() + ms; rt().now() < end && !done();) {
            rt().step();
            if (realTime) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool runUntilScene(const std::string& name, double ms) {
        return runUntil([&] { return rt().scenes().currentName() == name; }, ms);
    }
    Game::FlightGamePtr level() { return Game::inPlay<Game::FlightGame>(rt()); }
    Game::FlightGamePtr enterLevel(int n) {
        game::global().Level = n;
        rt().scenes().gotoScene("scripts.reload",
                                {{"sceneName", std::string("scripts.playgame")}, {"isView", true}});
        EXPECT_TRUE(runUntilScene("scripts.playgame", 3000));
        return level();
    }
    void tapOn(const engine::ObjectPtr& obj) {
        auto p = obj->localToContent(0, 0);
        rt().input().touch("began", p.x, p.y);
        rt().step();
        rt().input().touch("ended", p.x, p.y);
        rt().step();
    }
    // Until play has started: the talking bird's banner is tapped away.
    bool untilPlay(const Game::FlightGamePtr& g) {
        for (int i = 0; i < 15 && !g->playInput; ++i) {
            rt().input().touch("began", 640, 360);
            rt().input().touch("ended", 640, 360);
            runUntil([&] { return g->playInput; }, 1000);
        }
        return g->playInput;
    }
    // No text on screen (the stage and the layer above it) holds the signature.
    void expectNoSignatureOnScreen() {
        std::function<void(const engine::ObjectPtr&)> walk = [&](const engine::ObjectPtr& o) {
            if (auto t = std::dynamic_pointer_cast<engine::Text>(o)) {
                EXPECT_EQ(t->text().find(kSignature), std::string::npos) << t->text();
            }
            if (auto g = std::dynamic_pointer_cast<engine::Group>(o))
                for (const auto& child : g->children())
                    walk(child);
        };
        walk(rt().stage());
        walk(rt().topLayer());
    }
    void screenshot(const std::string& name) {
        std::filesystem::create_directories("test-output");
        auto frame = testing_support::captureFrame(rt());
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(testing_support::savePng(frame, "test-output/" + name + ".png"));
    }
};

TEST_F(AdScenario, AGameOverOnLevelSixShowsTheCardOverTheBoxWhichAnswersOnlyAfterIt) {
    boot(true);
    ASSERT_TRUE(testing_support::startOffscreenVideo(rt()));
    ASSERT_TRUE(runUntil([] { return game::state().ads.kAdsNetwork == "3"; }, 5000, true));
    ASSERT_TRUE(runUntil(libAdmob::adsAreSetUp, 9000, true)); // the loading scene has gone
    auto g = enterLevel(6);
    ASSERT_TRUE(g);
    // Played for a while: no card, no banner.
    ASSERT_TRUE(untilPlay(g));
    for (int i = 0; i < 120; ++i) {
        rt().step();
        ASSERT_FALSE(ads->cardShowing() || ads->bannerShowing());
    }

    for (const std::string closer : {"back", "tap"}) {
        SCOPED_TRACE(closer);
        ASSERT_FALSE(ads->cardShowing());
        g->gameover();
        // The card comes as the game is over, with play stopped.
        ASSERT_TRUE(ads->cardShowing());
        EXPECT_TRUE(g->isGameover);
        EXPECT_FALSE(g->playInput);
        ASSERT_TRUE(runUntil([&] { return g->boxGameover->isShow; }, 3000));
        EXPECT_TRUE(ads->cardShowing()) << "the box comes under the card";
        rt().advance(400);
        expectNoSignatureOnScreen();
        if (closer == "back") {
            screenshot("ads_card_first_network");
            rt().input().key("back", "down");
            rt().input().key("back", "up");
        } else {
            tapOn(g->boxGameover->btnReplay); // lands on the card, which closes
        }
        EXPECT_FALSE(ads->cardShowing());
        rt().advance(1000);
        EXPECT_EQ(rt().scenes().currentName(), "scripts.playgame") << "the box got nothing";
        EXPECT_TRUE(g->boxGameover->isShow);
        // Now the box answers.
        tapOn(g->boxGameover->btnReplay);
        ASSERT_TRUE(runUntilScene("scripts.reload", 1500));
        ASSERT_TRUE(runUntilScene("scripts.playgame", 3000));
        g = level();
        ASSERT_TRUE(g);
        ASSERT_TRUE(untilPlay(g));
    }
    EXPECT_EQ(ads->counters("admob").cards, 2);
    EXPECT_EQ(ads->counters("chartboost").shows, 0);

    // The second network's card, for a look.
    game::state().ads = {.kAdsNetwork = "5", .kAdmob = "0"};
    game::global().isShowPopup = false;
    libAdmob::rotation(1);
    ASSERT_TRUE(ads->cardShowing());
    expectNoSignatureOnScreen();
    screenshot("ads_card_second_network");
}

// A win's chance counts like a game over: on level 6 the card opens as the level-complete overlay
// comes in, and the box follows under it.
TEST_F(AdScenario, AWinOnLevelSixShowsTheCardAsTheOverlayComesIn) {
    boot(false);
    ASSERT_TRUE(runUntil(libAdmob::adsAreSetUp, 9000));
    game::state().ads = {.kAdsNetwork = "3", .kAdmob = "2", .kChartboost = "0", .kRevmod = "0"};
    auto g = enterLevel(6);
    ASSERT_TRUE(g);
    ASSERT_TRUE(untilPlay(g));
    log.lines.clear();
    g->complete();
    ASSERT_TRUE(runUntil([&] { return rt().scenes().overlayName() == "scripts.complete"; }, 9000));
    EXPECT_TRUE(ads->cardShowing());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "show ads o level 6"), log.lines.end());
    auto box = Control::boxComplete();
    ASSERT_TRUE(runUntil([&] { return box->isShow; }, 2000));
    EXPECT_TRUE(ads->cardShowing()) << "the box comes under the card";
    EXPECT_EQ(ads->counters("admob").cards, 1);
}

// The banner of a failed load stays out of sight while a level is played (it would cover the hearts).
TEST_F(AdScenario, TheBannerHidesDuringPlay) {
    boot(false);
    ASSERT_TRUE(runUntilScene("scripts.menu", 9000));
    game::state().ads.kAdmob = "3";
    ads->setLoadsFail("admob", true);
    libAdmob::AdsAdmobShowInterstitial();
    ads->setLoadsFail("admob", false);
    rt().advance(100);
    ASSERT_TRUE(ads->bannerShowing());
    EXPECT_TRUE(ads->bannerVisible());
    EXPECT_EQ(ads->lastUnitId("admob"), "ca-app-pub-1/20") << "the banner unit, at the top-left corner";
    ASSERT_TRUE(enterLevel(1));
    EXPECT_FALSE(ads->bannerVisible());
    rt().scenes().gotoScene("scripts.menu");
    ASSERT_TRUE(runUntilScene("scripts.menu", 1000));
    rt().step();
    EXPECT_TRUE(ads->bannerVisible());
}

} // namespace
