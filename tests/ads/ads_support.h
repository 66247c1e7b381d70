#pragma once
// What the ad tests share: a game runtime's configuration and the ad accounts of a platform.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

namespace ads_support {

inline const std::string kSignature = "5f0c2b7e91d34a6c8e0f1a2b3c4d5e6f708192a3";
inline const std::string kAppId = "0123456789abcdef01234567";

inline engine::RuntimeConfig config(const testing_support::TempFolder& tmp,
                                    const std::string& platform = "Linux",
                                    const std::string& environment = "device") {
    testing_support::markPlayedBefore(tmp);
    auto cfg = gameConfig(testing_support::testConfig(tmp, platform));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    cfg.environment = environment;
    return cfg;
}

// The accounts of the platform's set ("Android" or the others), the signature the secret one.
inline void setAccounts(engine::Runtime& rt, const std::string& platform, bool withAdmobId = true) {
    auto& settings = rt.service<engine::Settings>();
    bool android = platform == "Android";
    if (withAdmobId)
        settings.set(android ? setting::AdmobAppIdAndroid : setting::AdmobAppIdIos, "ca-app-pub-1~2");
    settings.set(android ? setting::AdmobBannerIdAndroid : setting::AdmobBannerIdIos,
                 android ? "ca-app-pub-1/10" : "ca-app-pub-1/20");
    settings.set(android ? setting::AdmobInterstitialIdAndroid : setting::AdmobInterstitialIdIos,
                 android ? "ca-app-pub-1/11" : "ca-app-pub-1/21");
    settings.set(android ? setting::ChartboostAppIdAndroid : setting::ChartboostAppIdIos, kAppId);
    settings.set(android ? setting::ChartboostSignatureAndroid : setting::ChartboostSignatureIos, kSignature);
}

} // namespace ads_support
