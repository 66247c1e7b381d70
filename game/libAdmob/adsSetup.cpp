#include "libAdmob/adsSetup.h"

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"
#include "scripts/global.h"

namespace libAdmob {
namespace {
struct Counts : engine::Service {
    explicit Counts(engine::Runtime&) {}
    AdCounts counts;
};
AdCounts& counts() {
    return rt().service<Counts>().counts;
}
std::string flag(const std::optional<std::string>& v) {
    return v ? *v : "(unset)";
}
} // namespace

const AdCounts& adCounts() {
    return counts();
}

void setUpAds() {
    ++counts().setUps;
    engine::log("Ads: set up (" + game::state().device.Platform_Name + ")");
}

void ShowChartboostAds() {
    ++counts().chartboost;
    const auto& ads = game::state().ads;
    engine::log("Ads: interstitial asked for (kAdsNetwork " + flag(ads.kAdsNetwork) + ", kChartboost " +
                flag(ads.kChartboost) + ")");
}

void AdsAdmobShowInterstitial() {
    ++counts().admobInterstitial;
    engine::log("Ads: AdMob interstitial asked for (kAdmob " + flag(game::state().ads.kAdmob) + ")");
}

} // namespace libAdmob
