/*
 * Gives the engine the game's identity and the table of settings it accepts. gameConfig() copies
 * the identity into a runtime's configuration, and its start hook hands the table to that
 * runtime's settings service. A row ties the key the code asks for to a second, upper-case name
 * and a help text.
 */
#include "libraries/runtime/description.h"

engine::AppIdentity appIdentity() {
    return {.name = "tarrik-zuve", .title = "Tarrik Zuve", .folder = "tarrik-zuve"};
}

// The keys come from namespace setting, so a row and a later Settings::get use the same constant
// and cannot drift apart. A key added to the header also needs a row here, because gameConfig()
// registers only what this table holds.
const std::vector<engine::SettingInfo>& settingsTable() {
    using namespace setting;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it. The feed key and the two signatures set the fourth field to
    // true; the other rows leave it at its default. Row order matters, since --help lists the
    // settings in it.
    static const std::vector<engine::SettingInfo> table = {
        {ServerUrl, "TZ_SERVER_URL", "base address of the game's server (ads, location, feed)"},
        {PhoneServiceUrl, "TZ_PHONE_SERVICE_URL", "address of the phone-number service"},
        {FeedAppId, "TZ_FEED_APP_ID", "the game's application id at the feed service"},
        {FeedKey, "TZ_FEED_KEY", "shared key of the feed service", true},
        {SocialAppId, "TZ_SOCIAL_APP_ID", "application id at the social network"},
        {GraphUrl, "TZ_GRAPH_URL", "address of the social network's graph service"},
        {SocialWebUrl, "TZ_SOCIAL_WEB_URL", "address of the social network's login pages"},
        {AdmobAppIdAndroid, "TZ_ADMOB_APP_ID_ANDROID", "first ad network: app id (Android)"},
        {AdmobAppIdIos, "TZ_ADMOB_APP_ID_IOS", "first ad network: app id (other platforms)"},
        {AdmobBannerIdAndroid, "TZ_ADMOB_BANNER_ID_ANDROID", "first ad network: banner unit id (Android)"},
        {AdmobInterstitialIdAndroid, "TZ_ADMOB_INTERSTITIAL_ID_ANDROID",
         "first ad network: interstitial unit id (Android)"},
        {AdmobBannerIdIos, "TZ_ADMOB_BANNER_ID_IOS", "first ad network: banner unit id (other platforms)"},
        {AdmobInterstitialIdIos, "TZ_ADMOB_INTERSTITIAL_ID_IOS",
         "first ad network: interstitial unit id (other platforms)"},
        {ChartboostAppIdAndroid, "TZ_CHARTBOOST_APP_ID_ANDROID",
         "second ad network: app id, 24 hex digits (Android)"},
        {ChartboostSignatureAndroid, "TZ_CHARTBOOST_SIGNATURE_ANDROID",
         "second ad network: app signature, 40 hex digits (Android)", true},
        {ChartboostAppIdIos, "TZ_CHARTBOOST_APP_ID_IOS", "second ad network: app id (other platforms)"},
        {ChartboostSignatureIos, "TZ_CHARTBOOST_SIGNATURE_IOS",
         "second ad network: app signature (other platforms)", true},
        {StoreUrl, "TZ_STORE_URL", "app store address (its search page is opened)"},
        {PageUrl, "TZ_PAGE_URL", "the maker's page on the social network"},
        {ProbeHost, "TZ_PROBE_HOST", "host the connection probe tries (port 80; default example.com)"},
        {VideoHost, "TZ_VIDEO_HOST", "the video site's domain (feed links to it show a thumbnail)"},
        {VideoShortHost, "TZ_VIDEO_SHORT_HOST", "the video site's short-link domain"},
        {VideoThumbUrl, "TZ_VIDEO_THUMB_URL", "base address of the video site's thumbnail service"},
    };
    return table;
}
