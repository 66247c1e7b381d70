// The ad set-up on the booted game: once, as the loading scene hides, with its console lines; the
// first network's wrapper and its listener; a resume; the secret signature kept off the console.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_support.h"
#include "engine/ads/ads.h"
#include "engine/settings/settings.h"
#include "libAdmob/adsSetup.h"
#include "libAdmob/libAdmob.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using ads_support::kAppId;
using ads_support::kSignature;

struct Boot {
    testing_support::TempFolder tmp;
    testing_support::LogCapture log;
    engine::Runtime rt;
    engine::Ads& ads;
    Boot(const std::string& platform = "Linux", const std::string& environment = "device",
         bool withAdmobId = true)
        : rt(ads_support::config(tmp, platform, environment)), ads(rt.service<engine::Ads>()) {
        ads_support::setAccounts(rt, platform, withAdmobId);
        game::startGame();
    }
    bool runUntil(const std::function<bool()>& done, double ms) {
        for (double end = rt.now() + ms; rt.now() < end && !done();)
            rt.step();
        return done();
    }
    bool toMenu() {
        return runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 9000);
    }
    bool logged(const std::string& line) const {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }
    void expectNoSignature() const {
        for (const auto& l : log.lines)
            EXPECT_EQ(l.find(kSignature), std::string::npos) << l;
    }
};

TEST(AdSetUp, OnceWhenTheLoadingSceneHides) {
    Boot b;
    ASSERT_TRUE(b.runUntil([&] { return b.rt.scenes().currentName() == "scripts.load"; }, 1000));
    b.rt.advance(500);
    EXPECT_FALSE(libAdmob::adsAreSetUp()) << "nothing before the loading scene hides";
    ASSERT_TRUE(b.toMenu());
    b.rt.advance(100);
    ASSERT_TRUE(libAdmob::adsAreSetUp());
    for (const char* line :
         {"kAdsNetwork: 1", "kAdmob: 0", "kChartboost: 0", "kRevmod: 0",
          "Chartboost plugin version: 1.0 (stand-in)", "ok",
          "Message received from the ads library: ", "Successfully Loaded Ad", "name=adsRequest",
          "provider=chartboost", "phase=cached", "type=interstitial", "isError=false"})
        EXPECT_TRUE(b.logged(line)) << line;
    EXPECT_EQ(b.ads.counters("admob").inits, 1);
    EXPECT_EQ(b.ads.counters("chartboost").inits, 1);
    EXPECT_EQ(b.ads.initAccount("chartboost").appId, kAppId);
    EXPECT_EQ(b.ads.initAccount("chartboost").signature, kSignature);
    EXPECT_TRUE(b.ads.hasCachedInterstitial("chartboost"));
    // Once per run.
    libAdmob::setUpAds({});
    EXPECT_EQ(b.ads.counters("chartboost").inits, 1);
    EXPECT_EQ(b.ads.counters("chartboost").caches, 1);

    // Every resume starts a new session with the account.
    for (int i = 0; i < 2; ++i) {
        engine::Event resume;
        resume.name = "system";
        resume.type = "applicationResume";
        b.rt.dispatchEvent(resume);
    }
    engine::Event suspend;
    suspend.name = "system";
    suspend.type = "applicationSuspend";
    b.rt.dispatchEvent(suspend);
    EXPECT_EQ(b.ads.counters("chartboost").sessions, 2);
    EXPECT_EQ(b.ads.sessionAccount("chartboost").appId, kAppId);
    EXPECT_EQ(b.ads.sessionAccount("chartboost").signature, kSignature);
    b.expectNoSignature();
}

TEST(AdSetUp, WithoutAnAppIdTheFirstNetworkIsNotStarted) {
    Boot b("Android", "device", false);
    ASSERT_TRUE(b.toMenu());
    EXPECT_TRUE(b.logged("libAdmob: No appID"));
    EXPECT_EQ(b.ads.counters("admob").inits, 0);
    EXPECT_EQ(b.ads.initAccount("chartboost").appId, kAppId) << "the Android account";
    // Its requests still go on to the network, which fails them; the Android unit is named.
    game::state().ads.kAdmob = "2";
    libAdmob::AdsAdmobShowInterstitial();
    EXPECT_EQ(b.ads.counters("admob").shows, 1);
    EXPECT_EQ(b.ads.lastUnitId("admob"), "ca-app-pub-1/11");
    EXPECT_FALSE(b.ads.cardShowing());
}

TEST(AdSetUp, TheSimulatorShowsNothingOfTheFirstNetwork) {
    Boot b("Linux", "simulator");
    ASSERT_TRUE(b.toMenu());
    game::state().ads.kAdmob = "3";
    libAdmob::AdsAdmobShowInterstitial();
    libAdmob::AdsAdmobShowBanner();
    EXPECT_EQ(std::count(b.log.lines.begin(), b.log.lines.end(), "libAdmob: No supported simulator"), 2);
    EXPECT_EQ(b.ads.counters("admob").shows, 0);
    EXPECT_FALSE(b.ads.cardShowing());
}

// A failed load asks for one banner at the top-left corner, and only where kAdmob allows banners.
TEST(AdSetUp, AFailedLoadAsksForABannerOnlyAsTheFlagsAllowAndOnlyOnce) {
    struct Case {
        std::string admob;
        bool bannerFails;
        int shows; // the interstitial, then the banner when it is asked for
    } cases[] = {{"3", false, 2}, {"3", true, 2}, {"2", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.admob + (c.bannerFails ? " banner fails" : ""));
        Boot b;
        ASSERT_TRUE(b.toMenu());
        game::state().ads.kAdmob = c.admob;
        b.ads.setLoadsFail("admob", true);
        b.log.lines.clear();
        libAdmob::AdsAdmobShowInterstitial();
        b.ads.setLoadsFail("admob", c.bannerFails); // what the banner asked for meets
        b.rt.advance(200);
        libAdmob::AdsAdmobShowInterstitial(); // a second failure asks for no second banner
        b.rt.advance(200);
        EXPECT_EQ(b.ads.counters("admob").shows, c.shows + 1);
        EXPECT_EQ(b.ads.counters("admob").banners, c.admob == "3" && !c.bannerFails ? 1 : 0);
        EXPECT_EQ(b.ads.lastUnitId("admob"), "ca-app-pub-1/21") << "the second interstitial's unit";
        EXPECT_TRUE(b.logged("Message received from the ads library: no ad to show"));
        EXPECT_TRUE(b.logged("Error Loading Ad"));
    }
}

} // namespace
