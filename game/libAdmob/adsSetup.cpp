#include "libAdmob/adsSetup.h"

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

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

void setUpAds(const std::string& platformName) {
    ++counts().setUps;
    engine::log("Ads: set up (" + platformName + ")");
}

void ShowChartboostAds(const AdFlags& ads) {
    ++counts().chartboost;
    engine::log("Ads: interstitial asked for (kAdsNetwork " + flag(ads.kAdsNetwork) + ", kChartboost " +
                flag(ads.kChartboost) + ")");
}

void AdsAdmobShowInterstitial(const AdFlags& ads) {
    ++counts().admobInterstitial;
    engine::log("Ads: AdMob interstitial asked for (kAdmob " + flag(ads.kAdmob) + ")");
}

} // namespace libAdmob
