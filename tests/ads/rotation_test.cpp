// The ad rotation, the set-up of the two ad networks and the per-level ad cap, on the networks'
// stand-ins: what the game asked of them, in order, and what the console got.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ads/ads_support.h"
#include "engine/ads/ads.h"
#include "engine/settings/settings.h"
#include "libAdmob/adsSetup.h"
#include "libAdmob/libAdmob.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using Flag = std::optional<std::string>;
using Calls = std::vector<std::string>;

const std::string A = "admob.show interstitial";
const std::string K = "chartboost.cache interstitial";
const std::string S = "chartboost.show interstitial";

// A game runtime whose ad networks are set up with the flags the test holds.
struct AdsFixture {
    testing_support::TempFolder tmp;
    engine::Runtime rt;
    libAdmob::AdFlags flags;
    bool popupUp = false;
    engine::Ads& ads;

    AdsFixture() : rt(ads_support::config(tmp)), ads(rt.service<engine::Ads>()) {
        ads_support::setAccounts(rt, "Linux");
    }
    void setUp(const std::string& platformName = "Linux") {
        libAdmob::setUpAds({.platformName = platformName,
                            .flags = [this] { return flags; },
                            .mayOpen = [this] { return !popupUp; }});
    }
    // What was asked of the networks since the last look, without the questions.
    Calls asked() {
        Calls out;
        for (const auto& c : ads.calls())
            if (c != "chartboost.hasCachedInterstitial") out.push_back(c);
        ads.clearCalls();
        return out;
    }
};

struct Row {
    Flag scheme;
    int r;
    bool cached; // the second network holds an interstitial (else it has none and can get none)
    Flag admob, chartboost, revmod;
    Calls calls;
};

Calls runRow(const Row& row) {
    AdsFixture f;
    f.ads.setLoadsFail("chartboost", !row.cached);
    f.setUp();
    f.flags = {
        .kAdsNetwork = row.scheme, .kAdmob = row.admob, .kChartboost = row.chartboost, .kRevmod = row.revmod};
    f.asked();
    libAdmob::rotation(row.r);
    return f.asked();
}

TEST(AdRotation, EveryConditionOfTheTable) {
    const Flag none;
    const Row rows[] = {
        // scheme "1"
        {"1", 1, true, "2", "0", "0", {A}},
        {"1", 1, false, "1", "1", "1", {}},  // banner only: A shows nothing
        {"1", 2, true, "2", "0", none, {A}}, // no kRevmod counts as on: R, which is A
        {"1", 2, true, "2", "0", "1", {A}},
        {"1", 2, false, "2", "1", "0", {A, K}},
        {"1", 2, true, "2", "0", "0", {S}}, // kChartboost is not asked
        {"1", 0, false, "2", "1", "1", {K, A, K}},
        {"1", 3, true, "2", "1", "0", {K, S}},
        {"1", 4, true, "2", none, "0", {K, S}},
        {"1", 0, true, "2", "0", "1", {K, A}},
        {"1", 3, true, "3", "0", "0", {K, A}},
        // scheme "3"
        {"3", 1, true, "2", "1", "1", {A}},
        {"3", 2, false, "2", "1", "0", {A, K}},
        {"3", 2, true, "2", none, "0", {S}},
        {"3", 2, true, "2", "0", "1", {A}},
        {"3", 2, true, "2", "0", "0", {A}},
        {"3", 0, true, "2", "1", none, {A}},
        {"3", 4, true, "3", "1", "0", {A}},
        // any other scheme, none included
        {"2", 1, false, "2", "0", "0", {A, K}},
        {none, 1, true, "2", "0", "0", {S}},
        {"7", 2, true, "2", "1", "1", {A}},
        {"", 2, true, "2", "1", "0", {A}},
        {"0", 3, true, "2", "1", "1", {A}},
        {none, 0, false, "0", "1", "1", {}},
        {"1 ", 4, true, none, "1", "1", {}}, // an exact text only; no kAdmob allows nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("scheme " + row.scheme.value_or("(unset)") + " r " + std::to_string(row.r) +
                     (row.cached ? " cached" : " not cached"));
        EXPECT_EQ(runRow(row), row.calls);
    }
}

TEST(AdRotation, EdgeCasesOverEveryDraw) {
    const libAdmob::AdFlags defaults;
    for (int r = 0; r <= 4; ++r)
        for (bool cached : {false, true}) {
            SCOPED_TRACE("r " + std::to_string(r) + (cached ? " cached" : ""));
            // The default flags: only a cached r = 2 shows; r 0, 3, 4 and an uncached 2 cache again.
            Calls calls = runRow({defaults.kAdsNetwork, r, cached, "0", "0", "0", {}});
            if (r == 2)
                EXPECT_EQ(calls, cached ? Calls{S} : Calls{K});
            else if (r == 1)
                EXPECT_EQ(calls, Calls{});
            else
                EXPECT_EQ(calls, (cached ? Calls{K} : Calls{K, K}));
            // Scheme "3" with both others off always ends in the first network.
            EXPECT_EQ(runRow({"3", r, cached, "2", "0", "0", {}}), Calls{A});
            // Banner only: no interstitial of the first network, whatever the path.
            for (Flag scheme : {Flag("1"), Flag("3"), Flag()})
                for (Flag other : {Flag("0"), Flag("1"), Flag()}) {
                    Calls c = runRow({scheme, r, cached, "1", other, other, {}});
                    EXPECT_EQ(std::count(c.begin(), c.end(), A), 0);
                }
        }
}

TEST(AdRotation, NoCardWhileABoxWaitsForAnAnswer) {
    AdsFixture f;
    f.setUp();
    f.flags = {.kAdsNetwork = "5", .kAdmob = "2"};
    f.popupUp = true;
    for (int r : {0, 1}) // A, and S on a cached interstitial
        libAdmob::rotation(r);
    EXPECT_FALSE(f.ads.cardShowing());
    EXPECT_EQ(f.ads.counters("admob").shows + f.ads.counters("chartboost").shows, 0);
    f.popupUp = false;
    libAdmob::rotation(1);
    EXPECT_TRUE(f.ads.cardShowing());
}

TEST(AdRotation, TheDrawComesFromTheGamesGeneratorAndGoesToTheConsole) {
    auto draws = [](unsigned seed) {
        AdsFixture f;
        f.rt.random().seed(seed);
        f.setUp();
        testing_support::LogCapture log;
        std::vector<std::string> rs;
        for (int i = 0; i < 20; ++i) {
            libAdmob::ShowChartboostAds();
            f.ads.closeCard();
        }
        for (const auto& l : log.lines)
            if (l.rfind("r: ", 0) == 0) rs.push_back(l);
        return rs;
    };
    auto a = draws(7), b = draws(7), c = draws(8);
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (const auto& l : a)
        EXPECT_TRUE(l >= "r: 0" && l <= "r: 4" && l.size() == 4) << l;
    EXPECT_GT(std::set<std::string>(a.begin(), a.end()).size(), 2u);
}

TEST(AdRotation, NothingBeforeTheSetUp) {
    AdsFixture f;
    f.flags = {.kAdsNetwork = "3", .kAdmob = "2"};
    for (int r = 0; r <= 4; ++r)
        libAdmob::rotation(r);
    libAdmob::ShowChartboostAds();
    libAdmob::AdsAdmobShowInterstitial();
    libAdmob::LoadCacheAds();
    EXPECT_TRUE(f.ads.calls().empty());
}

} // namespace
