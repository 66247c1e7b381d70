#pragma once
// The ad set-up that the loading scene runs as it leaves, and the ad rotation. Until the ad networks'
// plug-ins are wired, each call is counted and logged. The caller gives the platform and the flags:
// they belong to the game's start-up, which fills them from the configuration reply.
#include <optional>
#include <string>

namespace libAdmob {

// The ad flags. A key the configuration reply lacks leaves its flag unset.
struct AdFlags {
    std::optional<std::string> kAdsNetwork = "1", kAdmob = "0", kChartboost = "0", kRevmod = "0",
                               kpro = "false";
    std::optional<double> krdads = 1;
};

void setUpAds(const std::string& platformName);
void ShowChartboostAds(const AdFlags& flags);
void AdsAdmobShowInterstitial(const AdFlags& flags);

struct AdCounts {
    int setUps = 0, chartboost = 0, admobInterstitial = 0;
};
const AdCounts& adCounts();

} // namespace libAdmob
