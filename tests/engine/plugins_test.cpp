/*
 * Checks the social login and ads services against a runtime whose configured platform is picked
 * by the test. Calls go to the service first, then the runtime is stepped, and the events gathered
 * by a listener are compared with what the calls should have caused. The ads tests share a fixture
 * with two providers already initialised, and also look at the card or banner state between calls.
 */
#include <gtest/gtest.h>

#include "engine/ads/ads.h"
#include "engine/social/social_login.h"
#include "support/temp_folder.h"

using engine::AdEvent;
using engine::Ads;
using engine::LoginEvent;
using engine::SocialLogin;

namespace {

TEST(SocialLoginStandIn, DesktopHasNoPlugin) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(testing_support::testConfig(tmp, "Linux"));
    auto& login = rt.service<SocialLogin>();
    EXPECT_FALSE(login.available());
    std::vector<LoginEvent> got;
    login.login({"public_profile"}, [&](const LoginEvent& e) { got.push_back(e); });
    EXPECT_TRUE(got.empty()) << "answers come from the frame, not inside the call";
    rt.step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isError);
    EXPECT_EQ(got[0].response, "not available");
}

TEST(SocialLoginStandIn, PhonesAnswerWhatWasScripted) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(testing_support::testConfig(tmp, "Android"));
    auto& login = rt.service<SocialLogin>();
    ASSERT_TRUE(login.available());
    // The scripted answer serves one login. The second login finds none left and is reported as
    // cancelled.
    login.scriptAnswer({.phase = "login", .token = "tok"});
    std::vector<LoginEvent> got;
    auto listen = [&](const LoginEvent& e) { got.push_back(e); };
    login.login({"public_profile", "email"}, listen);
    login.login({}, listen);
    // Takes no listener of its own; its answer arrives at the one given to login.
    login.logout();
    rt.step();
    // One step delivers the three answers, in the order of the calls.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].phase, "login");
    EXPECT_EQ(got[0].token, "tok");
    EXPECT_EQ(got[1].phase, "loginCancelled");
    EXPECT_EQ(got[2].phase, "logout");
    EXPECT_EQ(login.logins(), 2);
    EXPECT_EQ(login.logouts(), 1);
}

// The order of the members matters: the runtime's configuration needs the folder, and ads is a
// reference to a service taken from the runtime.
struct AdsTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{testing_support::testConfig(tmp, "Android")};
    Ads& ads = rt.service<Ads>();
    std::vector<AdEvent> events;
    void SetUp() override {
        auto listen = [this](const AdEvent& e) { events.push_back(e); };
        ASSERT_TRUE(ads.init("admob", "app~1", "", listen));
        ASSERT_TRUE(ads.init("chartboost", "0123456789abcdef01234567", "sig", listen));
        // Lets the events of the two init calls arrive and then drops them, so each test sees just
        // what it caused itself.
        rt.step();
        events.clear();
    }
    // Flattens the events to provider:phase strings, so one comparison covers both their order and
    // their number.
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (auto& e : events)
            out.push_back(e.provider + ":" + e.phase);
        return out;
    }
};

TEST_F(AdsTest, InterstitialCardSwallowsTouchesAndClosesOnATap) {
    int stageTouches = 0;
    // A screen-sized target under the card: it would count the touch if the card let it through.
    auto below = std::make_shared<engine::Rect>(1280, 720);
    below->x = 640, below->y = 360;
    below->addEventListener("touch", [&](engine::Event&) { return ++stageTouches, true; });
    rt.stage()->insert(below);

    ASSERT_TRUE(ads.show("admob", "interstitial"));
    EXPECT_TRUE(ads.cardShowing());
    EXPECT_EQ(rt.topLayer()->numChildren(), 1u);
    EXPECT_FALSE(ads.show("chartboost", "interstitial")) << "one card at a time";
    // Pressing alone must leave the card up; it is the release that closes it.
    rt.input().touch("began", 300, 300);
    rt.step();
    EXPECT_TRUE(ads.cardShowing());
    rt.input().touch("ended", 300, 300);
    rt.step();
    EXPECT_FALSE(ads.cardShowing());
    EXPECT_EQ(stageTouches, 0);
    EXPECT_EQ(rt.topLayer()->numChildren(), 0u);
    EXPECT_EQ(ads.counters("admob").cards, 1);
    EXPECT_EQ(ads.counters("admob").closes, 1);
    // The refused show also leaves an event, a failure between the first card's load and its
    // close.
    EXPECT_EQ(phases(), (std::vector<std::string>{"admob:loaded", "chartboost:failed", "admob:closed"}));
}

TEST_F(AdsTest, CachedInterstitialShowsOnceAndClosesAfterThreeSeconds) {
    EXPECT_FALSE(ads.hasCachedInterstitial("chartboost"));
    // This provider does not load on demand: showing without a cached interstitial fails and is
    // reported.
    EXPECT_FALSE(ads.show("chartboost", "interstitial"));
    ads.cache("chartboost", "interstitial");
    EXPECT_TRUE(ads.hasCachedInterstitial("chartboost"));
    double shownAt = rt.now();
    ASSERT_TRUE(ads.show("chartboost", "interstitial"));
    // Showing uses up the cached interstitial, so another show would need a new cache call.
    EXPECT_FALSE(ads.hasCachedInterstitial("chartboost"));
    // Stops at the first frame within 20 ms of the limit, or just past that point. The 40 ms
    // advance below then carries the clock over the limit, so the card is seen both before and
    // after it.
    while (rt.now() < shownAt + Ads::kCardMs - 20)
        rt.step();
    EXPECT_TRUE(ads.cardShowing());
    rt.advance(40);
    EXPECT_FALSE(ads.cardShowing());
    EXPECT_EQ(phases(), (std::vector<std::string>{"chartboost:failed", "chartboost:cached",
                                                  "chartboost:displayed", "chartboost:closed"}));
}

TEST_F(AdsTest, TheBackKeyClosesTheCardAndGoesNoFurther) {
    int seen = 0;
    // Returns false so as not to claim the key; it merely counts what gets past the card.
    rt.addEventListener("key", [&](engine::Event&) { return ++seen, false; });
    struct Case {
        std::string key, environment;
        // The same deleteBack key closes the card in the simulator but passes through on a device.
        bool closes;
    } cases[] = {{"back", "device", true},
                 {"deleteBack", "simulator", true},
                 {"deleteBack", "device", false},
                 {"a", "device", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.environment);
        rt.mutableConfig().environment = c.environment;
        seen = 0;
        ASSERT_TRUE(ads.show("admob", "interstitial"));
        rt.input().key(c.key, "down");
        rt.input().key(c.key, "up");
        EXPECT_EQ(ads.cardShowing(), !c.closes);
        // Down and up share one fate: both are swallowed when the card closes, otherwise both
        // reach the listener, making 2.
        EXPECT_EQ(seen, c.closes ? 0 : 2);
        // Clears the card in the cases where the key left it up, since a card still showing would
        // block the next show.
        ads.closeCard();
    }
    seen = 0;
    rt.input().key("back", "down");
    EXPECT_EQ(seen, 1) << "without a card the key goes on";
}

TEST_F(AdsTest, FailedLoadsAndBanners) {
    ads.setLoadsFail("admob", true);
    EXPECT_FALSE(ads.show("admob", "interstitial"));
    ads.setLoadsFail("admob", false);
    EXPECT_TRUE(ads.show("admob", "banner", 0, 0));
    EXPECT_TRUE(ads.bannerShowing());
    // Hiding is a setting of the service, apart from whether a banner is showing, and it outlasts
    // the banner it was set on.
    ads.setBannerHidden(true);
    EXPECT_FALSE(ads.bannerVisible());
    ads.hide("admob");
    EXPECT_FALSE(ads.bannerShowing());
    EXPECT_TRUE(ads.show("admob", "banner", 0, 0));
    EXPECT_FALSE(ads.bannerVisible()) << "a banner shown while hidden comes up hidden";
    ads.setBannerHidden(false);
    EXPECT_TRUE(ads.bannerVisible());
    ads.hide("admob");
    rt.step();
    // One event for the failed interstitial and one for each banner shown; hiding adds none.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].isError);
    EXPECT_EQ(events[1].type, "banner");
    // The failed interstitial counts as a show too, hence 3 shows against 2 banners.
    EXPECT_EQ(ads.counters("admob").shows, 3);
    EXPECT_EQ(ads.counters("admob").banners, 2);

    engine::Runtime other(testing_support::testConfig(tmp));
    EXPECT_FALSE(other.service<Ads>().init("chartboost", "id", "", nullptr)) << "a signature is needed";
}

} // namespace
