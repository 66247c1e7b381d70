#pragma once
// The ad set-up that the loading scene runs as it leaves, and the ad rotation. Until the ad networks'
// plug-ins are wired, each call is counted and logged.
namespace libAdmob {

void setUpAds();
void ShowChartboostAds();
void AdsAdmobShowInterstitial();

struct AdCounts {
    int setUps = 0, chartboost = 0, admobInterstitial = 0;
};
const AdCounts& adCounts();

} // namespace libAdmob
