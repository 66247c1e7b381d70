#include "engine/settings/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/files/files.h"

namespace engine {

const std::vector<SettingInfo>& settingsTable() {
    using namespace setting;
    static const std::vector<SettingInfo> table = {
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
        {ProbeHost, "TZ_PROBE_HOST", "host the connection probe tries (port 80)"},
    };
    return table;
}

namespace {
const SettingInfo* findByKey(std::string_view key) {
    for (const auto& s : settingsTable())
        if (key == s.key) return &s;
    return nullptr;
}
} // namespace

std::string settingsHelp() {
    std::ostringstream out;
    out << "Settings: " << Settings::defaultFilePath()
        << " (a JSON object of texts), overridden by the environment, then by --set KEY=VALUE:\n";
    for (const auto& s : settingsTable()) {
        std::string key = s.key;
        out << "  " << key << std::string(key.size() < 28 ? 28 - key.size() : 1, ' ') << s.help
            << (s.secret ? " (secret)" : "") << "\n"
            << std::string(30, ' ') << "env " << s.env << "\n";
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
    bool holdsSecret = false;
    for (const auto& [key, value] : doc->items()) {
        const SettingInfo* info = findByKey(key);
        holdsSecret |= info && info->secret;
        if (!info) {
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
    struct stat st;
    if (holdsSecret && stat(path.c_str(), &st) == 0 && (st.st_mode & 077))
        log("settings: " + path + " holds secrets and others may read it; chmod 600 it");
    return true;
}

void Settings::applyEnvironment(const EnvLookup& lookup) {
    for (const auto& s : settingsTable()) {
        const char* v = lookup ? lookup(s.env) : std::getenv(s.env);
        if (v) set(s.key, v);
    }
}

bool Settings::applyOverrides(const std::vector<std::pair<std::string, std::string>>& pairs,
                              std::string* error) {
    bool ok = true;
    for (const auto& [key, value] : pairs) {
        if (set(key, value)) continue;
        ok = false;
        if (error) *error = "no setting named \"" + key + "\" (see --help)";
    }
    return ok;
}

bool loadSettings(Runtime& rt, const std::vector<std::pair<std::string, std::string>>& overrides,
                  std::string* error) {
    auto& settings = rt.service<Settings>();
    bool ok = settings.loadFile(Settings::defaultFilePath(), error);
    settings.applyEnvironment();
    return settings.applyOverrides(overrides, error) && ok;
}

} // namespace engine
