#pragma once
// The ad set-up that the loading scene runs once as it starts to hide, the global ad functions it
// defines, and the ad rotation, which picks the network that shows an interstitial from the ad flags
// and a draw. Before the set-up has run every ad function does nothing.
//
// The flags belong to the game's start-up, which fills them from the configuration reply whenever
// it arrives: the set-up is given a way to read them, and reads them afresh at every call.
#include <functional>
#include <optional>
#include <string>

namespace libAdmob {

// The ad flags, compared as exact texts. A key the configuration reply lacks leaves its flag unset.
struct AdFlags {
    std::optional<std::string> kAdsNetwork = "1", kAdmob = "0", kChartboost = "0", kRevmod = "0",
                               kpro = "false";
    std::optional<double> krdads = 1;
};

// What the set-up needs of the game around it.
struct AdsHost {
    std::string platformName;         // "Android" takes the Android accounts, any other the others
    std::function<AdFlags()> flags;   // the flags as they stand now
    std::function<bool()> mayOpen;    // false while a box waits for an answer: no card then
    std::function<bool()> duringPlay; // true while play is on screen: the banner stays out of sight
};

inline constexpr const char* kSecondNetwork = "chartboost";

// Once per run; later calls do nothing.
void setUpAds(AdsHost host);
bool adsAreSetUp();

void AdsAdmobShowInterstitial();
void AdsAdmobShowBanner();
void LoadCacheAds();
void cacheMoreApp();
void ShowMoreApp();
void showAdsRevmob();
// The rotation: draws r from 0 to 4 with the game's random generator, then rotation(r).
void ShowChartboostAds();
// The rotation's table for one draw.
void rotation(int r);

} // namespace libAdmob
