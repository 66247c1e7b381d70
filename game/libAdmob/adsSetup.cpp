/*
 * Starts two ad networks once and then decides, draw by draw, which of them is asked for an
 * interstitial. The set-up, the host's callbacks and the account ids live in one runtime service
 * that every function here reaches through setUp(). The first network goes through the libAdmob
 * wrapper, the second straight through engine::Ads. A draw passes from ShowChartboostAds to
 * rotation, which reads the flags and calls the small helpers; those end in a show or cache call.
 * Before an interstitial is shown, mayOpen is asked whether the game can take one now.
 */
#include "libAdmob/adsSetup.h"

#include <random>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "libAdmob/libAdmob.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

namespace libAdmob {
namespace {

struct Accounts {
    std::string admobApp, admobBanner, admobInterstitial, chartboostApp, chartboostSignature;
};

// done is the gate that the public ad functions test; host and accounts hold their real values
// only once it is true.
struct SetUp : engine::Service {
    explicit SetUp(engine::Runtime&) {}
    bool done = false;
    AdsHost host;
    Accounts accounts;
    engine::Scope scope; // the resume listener and the banner's watch, for the rest of the run
};

SetUp& setUp() {
    return rt().service<SetUp>();
}

engine::Ads& ads() {
    return rt().service<engine::Ads>();
}

// Without a reader the AdFlags defaults apply, and these differ from unset flags: the default
// kRevmod is "0", which on() takes as off, while an unset kRevmod counts as on.
AdFlags flags() {
    auto& s = setUp();
    return s.host.flags ? s.host.flags() : AdFlags{};
}

// An unset flag matches no value at all, not even "0".
bool is(const std::optional<std::string>& flag, const char* value) {
    return flag && *flag == value;
}

// "Not "0"": a flag without a value counts as on.
bool on(const std::optional<std::string>& flag) {
    return !is(flag, "0");
}

// A host that gives no callback places no restriction, so the answer is then true.
bool mayOpen() {
    auto& s = setUp();
    return !s.host.mayOpen || s.host.mayOpen();
}

void logFlags() {
    auto f = flags();
    auto text = [](const std::optional<std::string>& v) { return v ? *v : std::string("(unset)"); };
    engine::log("kAdsNetwork: " + text(f.kAdsNetwork));
    engine::log("kAdmob: " + text(f.kAdmob));
    engine::log("kChartboost: " + text(f.kChartboost));
    engine::log("kRevmod: " + text(f.kRevmod));
}

// The order must follow the fields of Accounts, since the braces fill them by position and all
// five are strings: a swap would still compile.
Accounts accountsOf(const std::string& platformName) {
    auto& settings = rt().service<engine::Settings>();
    bool android = platformName == "Android";
    using namespace setting;
    return {settings.get(android ? AdmobAppIdAndroid : AdmobAppIdIos),
            settings.get(android ? AdmobBannerIdAndroid : AdmobBannerIdIos),
            settings.get(android ? AdmobInterstitialIdAndroid : AdmobInterstitialIdIos),
            settings.get(android ? ChartboostAppIdAndroid : ChartboostAppIdIos),
            settings.get(android ? ChartboostSignatureAndroid : ChartboostSignatureIos)};
}

// Every field of the event, as the network's plug-in gave it; nothing of the account.
void logSecondNetworkEvent(const engine::AdEvent& e) {
    engine::log("name=" + e.name);
    engine::log("provider=" + e.provider);
    engine::log("phase=" + e.phase);
    engine::log("type=" + e.type);
    engine::log(std::string("isError=") + (e.isError ? "true" : "false"));
    engine::log("response=" + engine::excerpt(e.response));
}

// S of the rotation: the second network's cached interstitial.
void showSecondNetwork() {
    if (mayOpen()) ads().show(kSecondNetwork, "interstitial");
}

bool cached() {
    return ads().hasCachedInterstitial(kSecondNetwork);
}

// "Not cached: A, then K; else S", which three rows of the table share.
void cachedOrFirstNetwork() {
    // The cache request follows the first network's ad so that a later draw may find the second
    // network ready.
    if (!cached()) {
        AdsAdmobShowInterstitial();
        LoadCacheAds();
    } else {
        showSecondNetwork();
    }
}

void revmodOrFirstNetwork(const AdFlags& f) {
    if (on(f.kRevmod))
        showAdsRevmob();
    else
        AdsAdmobShowInterstitial();
}

} // namespace

bool adsAreSetUp() {
    return setUp().done;
}

void setUpAds(AdsHost host) {
    auto& s = setUp();
    if (s.done) return;
    // Set before the rest because LoadCacheAds at the end of this function returns at once while
    // done is false.
    s.done = true;
    s.host = std::move(host);
    // Read from s.host, not from the parameter, which has just been moved from.
    s.accounts = accountsOf(s.host.platformName);
    const Accounts& a = s.accounts;
    logFlags();
    // The ids and the banner rule go in before init(): init() starts nothing without an
    // application id, and the listener it hands over consults the rule when a load fails.
    addData({.appID = a.admobApp, .bannerAppID = a.admobBanner, .interstitialAppID = a.admobInterstitial});
    // The flags are read when a load fails, not now, so a configuration reply that arrives after
    // the set-up still counts.
    setBannerAllowed([] {
        auto f = flags();
        return is(f.kAdmob, "1") || is(f.kAdmob, "3");
    });
    init();
    auto& ad = ads();
    engine::log("Chartboost plugin version: " + ad.pluginVersion(kSecondNetwork));
    ad.init(kSecondNetwork, a.chartboostApp, a.chartboostSignature, logSecondNetworkEvent);
    rt().addEventListener(s.scope, "system", [](engine::Event& e) {
        if (e.type == "applicationResume") {
            const Accounts& acc = setUp().accounts;
            ads().startSession(kSecondNetwork, acc.chartboostApp, acc.chartboostSignature);
        }
        return false;
    });
    // The banner of a failed load would cover the hearts and the goal strip: out of sight during play.
    rt().addFrameHook(s.scope, engine::FrameStage::Ads, [] {
        auto& st = setUp();
        // bannerRequested turns true only when the wrapper's listener asks for a banner after a
        // failed load; until then this hook leaves banner visibility alone.
        if (bannerRequested() && st.host.duringPlay) ads().setBannerHidden(st.host.duringPlay());
    });
    LoadCacheAds();
    engine::log("ok");
}

void AdsAdmobShowInterstitial() {
    if (!adsAreSetUp()) return;
    auto f = flags();
    // kAdmob "1" allows the banner, "2" the interstitial, "3" both; any other value, or none,
    // allows neither.
    if ((is(f.kAdmob, "2") || is(f.kAdmob, "3")) && mayOpen()) show("interstitial");
}

void AdsAdmobShowBanner() {
    if (!adsAreSetUp()) return;
    auto f = flags();
    if (is(f.kAdmob, "1") || is(f.kAdmob, "3")) show("banner", 0, 145);
}

void LoadCacheAds() {
    if (adsAreSetUp()) ads().cache(kSecondNetwork, "interstitial");
}

void cacheMoreApp() {
    if (adsAreSetUp()) ads().cache(kSecondNetwork, "moreApps");
}

void ShowMoreApp() {
    if (adsAreSetUp()) ads().show(kSecondNetwork, "moreApps");
}

// Shows through the first network, so either branch of revmodOrFirstNetwork asks for the same
// interstitial; this one also logs the flags.
void showAdsRevmob() {
    if (!adsAreSetUp()) return;
    AdsAdmobShowInterstitial();
    logFlags();
}

void ShowChartboostAds() {
    if (!adsAreSetUp()) return;
    // Both ends are included. Draws 1 and 2 have a row each in rotation, while 0, 3 and 4 share
    // the last, so that row comes up three times in five.
    int r = std::uniform_int_distribution<int>(0, 4)(rt().random());
    engine::log("r: " + std::to_string(r));
    rotation(r);
}

void rotation(int r) {
    if (!adsAreSetUp()) return;
    // One copy of the flags picks the whole path, but AdsAdmobShowInterstitial reads them again
    // for kAdmob. With the default flags each path that reaches the first network shows nothing,
    // as kAdmob is "0".
    const AdFlags f = flags();
    if (is(f.kAdsNetwork, "1")) {
        if (r == 1) {
            AdsAdmobShowInterstitial();
        } else if (r == 2) {
            if (on(f.kRevmod))
                showAdsRevmob();
            else
                cachedOrFirstNetwork();
        } else {
            LoadCacheAds();
            if (!cached()) {
                AdsAdmobShowInterstitial();
                LoadCacheAds();
            } else if (on(f.kChartboost)) {
                showSecondNetwork();
            } else {
                // Reached with an ad cached but kChartboost "0": the cached ad is left unused for
                // this draw.
                revmodOrFirstNetwork(f);
            }
        }
    } else if (is(f.kAdsNetwork, "3")) {
        // Here a draw of 2 with kChartboost "0" falls through to the last branch, as 0, 3 and 4
        // do.
        if (r == 1)
            AdsAdmobShowInterstitial();
        else if (r == 2 && on(f.kChartboost))
            cachedOrFirstNetwork();
        else
            revmodOrFirstNetwork(f);
    } else {
        // Any other kAdsNetwork, including an unset one, lands here, and kChartboost is not looked
        // at.
        if (r == 1)
            cachedOrFirstNetwork();
        else if (r == 2)
            revmodOrFirstNetwork(f);
        else
            AdsAdmobShowInterstitial();
    }
}

} // namespace libAdmob
