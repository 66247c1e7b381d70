#include "engine/settings/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/files/files.h"

namespace engine {

const std::vector<SettingInfo>& settingsTable() {
    using namespace setting;
    static const std::vector<SettingInfo> table = {
        {ServerUrl, "TZ_SERVER_URL", "--server-url",
         "base address of the game's server (ads, location, feed)"},
        {PhoneServiceUrl, "TZ_PHONE_SERVICE_URL", "--phone-service-url",
         "address of the phone-number service"},
        {FeedAppId, "TZ_FEED_APP_ID", "--feed-app-id", "the game's application id at the feed service"},
        {FeedKey, "TZ_FEED_KEY", "--feed-key", "shared key of the feed service", true},
        {SocialAppId, "TZ_SOCIAL_APP_ID", "--social-app-id", "application id at the social network"},
        {GraphUrl, "TZ_GRAPH_URL", "--graph-url", "address of the social network's graph service"},
        {SocialWebUrl, "TZ_SOCIAL_WEB_URL", "--social-web-url",
         "address of the social network's login pages"},
        {AdmobAppIdAndroid, "TZ_ADMOB_APP_ID_ANDROID", "--admob-app-id-android",
         "first ad network: app id (Android)"},
        {AdmobAppIdIos, "TZ_ADMOB_APP_ID_IOS", "--admob-app-id-ios",
         "first ad network: app id (other platforms)"},
        {AdmobBannerIdAndroid, "TZ_ADMOB_BANNER_ID_ANDROID", "--admob-banner-id-android",
         "first ad network: banner unit id (Android)"},
        {AdmobInterstitialIdAndroid, "TZ_ADMOB_INTERSTITIAL_ID_ANDROID", "--admob-interstitial-id-android",
         "first ad network: interstitial unit id (Android)"},
        {AdmobBannerIdIos, "TZ_ADMOB_BANNER_ID_IOS", "--admob-banner-id-ios",
         "first ad network: banner unit id (other platforms)"},
        {AdmobInterstitialIdIos, "TZ_ADMOB_INTERSTITIAL_ID_IOS", "--admob-interstitial-id-ios",
         "first ad network: interstitial unit id (other platforms)"},
        {ChartboostAppIdAndroid, "TZ_CHARTBOOST_APP_ID_ANDROID", "--chartboost-app-id-android",
         "second ad network: app id, 24 hex digits (Android)"},
        {ChartboostSignatureAndroid, "TZ_CHARTBOOST_SIGNATURE_ANDROID", "--chartboost-signature-android",
         "second ad network: app signature, 40 hex digits (Android)", true},
        {ChartboostAppIdIos, "TZ_CHARTBOOST_APP_ID_IOS", "--chartboost-app-id-ios",
         "second ad network: app id (other platforms)"},
        {ChartboostSignatureIos, "TZ_CHARTBOOST_SIGNATURE_IOS", "--chartboost-signature-ios",
         "second ad network: app signature (other platforms)", true},
        {StoreUrl, "TZ_STORE_URL", "--store-url", "app store address (its search page is opened)"},
        {PageUrl, "TZ_PAGE_URL", "--page-url", "the maker's page on the social network"},
        {ProbeHost, "TZ_PROBE_HOST", "--probe-host", "host the connection probe tries (port 80)"},
        {DataDir, "TZ_DATA_DIR", "--data-dir",
         "folder of the save files (default ~/.local/share/tarrik-zuve)"},
        {CacheDir, "TZ_CACHE_DIR", "--cache-dir", "folder of the caches (default ~/.cache/tarrik-zuve)"},
    };
    return table;
}

namespace {
const SettingInfo* findByKey(std::string_view key) {
    for (const auto& s : settingsTable())
        if (key == s.key) return &s;
    return nullptr;
}
const SettingInfo* findByOption(std::string_view option) {
    for (const auto& s : settingsTable())
        if (option == s.option) return &s;
    return nullptr;
}
} // namespace

std::string settingsHelp() {
    std::ostringstream out;
    out << "Settings (config file " << Settings::defaultFilePath()
        << ", then environment, then command line):\n";
    for (const auto& s : settingsTable()) {
        std::string opt = std::string(s.option) + " VALUE";
        out << "  " << opt << std::string(opt.size() < 40 ? 40 - opt.size() : 1, ' ') << s.help
            << (s.secret ? " (secret)" : "") << "\n"
            << std::string(42, ' ') << "env " << s.env << ", key \"" << s.key << "\"\n";
    }
    return out.str();
}

std::string Settings::get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool Settings::has(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.empty();
}

bool Settings::set(std::string_view key, std::string value) {
    const SettingInfo* info = findByKey(key);
    if (!info) return false;
    values_[info->key] = std::move(value);
    return true;
}

std::string Settings::defaultFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base =
        (xdg && xdg[0] == '/') ? std::string(xdg) : std::string(home && *home ? home : "/tmp") + "/.config";
    return base + "/tarrik-zuve/config.json";
}

bool Settings::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true; // no settings file: everything stays unset
    std::stringstream buf;
    buf << in.rdbuf();
    std::string why;
    auto doc = decodeJson(buf.str(), &why);
    if (!doc || !doc->is_object()) {
        std::string msg = "settings: " + path + " is not a JSON object" + (why.empty() ? "" : ": " + why);
        log(msg);
        if (error) *error = msg;
        return false;
    }
    for (const auto& [key, value] : doc->items()) {
        if (!findByKey(key)) {
            log("settings: unknown key \"" + key + "\" in " + path);
            continue;
        }
        if (value.is_string())
            set(key, value.get<std::string>());
        else if (value.is_number())
            set(key, value.dump());
        else
            log("settings: \"" + key + "\" in " + path + " is not a text; ignored");
    }
    return true;
}

void Settings::applyEnvironment(const EnvLookup& lookup) {
    for (const auto& s : settingsTable()) {
        const char* v = lookup ? lookup(s.env) : std::getenv(s.env);
        if (v) set(s.key, v);
    }
}

bool Settings::applyArguments(std::vector<std::string>& args, std::string* error) {
    std::vector<std::string> rest;
    bool ok = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto eq = a.find('=');
        const SettingInfo* info = findByOption(eq == std::string::npos ? a : a.substr(0, eq));
        if (!info) {
            rest.push_back(a);
            continue;
        }
        if (eq != std::string::npos) {
            set(info->key, a.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            set(info->key, args[++i]);
        } else {
            ok = false;
            if (error) *error = std::string("option ") + info->option + " needs a value";
        }
    }
    args = std::move(rest);
    return ok;
}

bool loadSettings(Runtime& rt, std::vector<std::string>& args, std::string* error) {
    auto& settings = rt.service<Settings>();
    bool ok = settings.loadFile(Settings::defaultFilePath(), error);
    settings.applyEnvironment();
    ok = settings.applyArguments(args, error) && ok;
    if (settings.has(setting::DataDir)) rt.mutableConfig().documentsDir = settings.get(setting::DataDir);
    if (settings.has(setting::CacheDir)) rt.mutableConfig().temporaryDir = settings.get(setting::CacheDir);
    return ok;
}

} // namespace engine
