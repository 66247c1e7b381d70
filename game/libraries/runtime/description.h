#pragma once
// What the game tells the engine about itself: its program name, window title and folder name, and
// the keys of its settings (server addresses, the feed's shared key, the social network's app id
// and addresses, the ad networks' ids and signatures, the store and page links).
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/settings/settings.h"

engine::AppIdentity appIdentity();

namespace setting {
// Keys, for engine::Settings::get.
inline constexpr const char* ServerUrl = "serverUrl";
inline constexpr const char* PhoneServiceUrl = "phoneServiceUrl";
inline constexpr const char* FeedAppId = "feedAppId";
inline constexpr const char* FeedKey = "feedKey";
inline constexpr const char* SocialAppId = "socialAppId";
inline constexpr const char* GraphUrl = "graphUrl";
inline constexpr const char* SocialWebUrl = "socialWebUrl";
inline constexpr const char* AdmobAppIdAndroid = "admobAppIdAndroid";
inline constexpr const char* AdmobAppIdIos = "admobAppIdIos";
inline constexpr const char* AdmobBannerIdAndroid = "admobBannerIdAndroid";
inline constexpr const char* AdmobInterstitialIdAndroid = "admobInterstitialIdAndroid";
inline constexpr const char* AdmobBannerIdIos = "admobBannerIdIos";
inline constexpr const char* AdmobInterstitialIdIos = "admobInterstitialIdIos";
inline constexpr const char* ChartboostAppIdAndroid = "chartboostAppIdAndroid";
inline constexpr const char* ChartboostSignatureAndroid = "chartboostSignatureAndroid";
inline constexpr const char* ChartboostAppIdIos = "chartboostAppIdIos";
inline constexpr const char* ChartboostSignatureIos = "chartboostSignatureIos";
inline constexpr const char* StoreUrl = "storeUrl";
inline constexpr const char* PageUrl = "pageUrl";
inline constexpr const char* ProbeHost = "probeHost";
inline constexpr const char* VideoHost = "videoHost";
inline constexpr const char* VideoShortHost = "videoShortHost";
inline constexpr const char* VideoThumbUrl = "videoThumbUrl";
} // namespace setting

// Every setting the game knows, in the order --help lists them. With no server address every
// request to the game's server fails at once as a network error and the game plays offline.
const std::vector<engine::SettingInfo>& settingsTable();
