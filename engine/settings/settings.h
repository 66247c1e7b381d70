#pragma once
// Settings that are not the player's choices and are never compiled in: server addresses, the feed's
// shared key, the social network's app id and addresses, the ad networks' ids and signatures, the
// store and page links.
//
// They come from $XDG_CONFIG_HOME/tarrik-zuve/config.json (a JSON object of text values), then from
// the environment (TZ_SERVER_URL, ...), then from the command line (--set serverUrl=URL); a later
// source wins. A run without any of them has empty settings: with no server
// address every request to the game's server fails at once as a network error and the game plays
// offline. Secret settings are never printed, not even by the help listing.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

struct SettingInfo {
    const char* key;  // key in config.json
    const char* env;  // environment variable
    const char* help; // one line for --help
    bool secret = false;
};

// Every setting the game knows, in the order --help lists them.
const std::vector<SettingInfo>& settingsTable();
// The lines of the --help listing: key, environment variable and description of each setting.
std::string settingsHelp();

namespace setting {
// Keys, for Settings::get.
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
} // namespace setting

class Settings : public Service {
  public:
    explicit Settings(Runtime&) {}

    // The value, or "" when unset.
    std::string get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Sets a known key; false (and nothing stored) for a key the table does not list.
    bool set(std::string_view key, std::string value);

    // $XDG_CONFIG_HOME/tarrik-zuve/config.json, or ~/.config/tarrik-zuve/config.json.
    static std::string defaultFilePath();
    // A missing file is fine (true, nothing changes). A file that is no JSON object is reported with
    // the reason and ignored (false). Unknown keys and values that are not text or numbers are logged.
    bool loadFile(const std::string& path, std::string* error = nullptr);
    using EnvLookup = std::function<const char*(const char*)>;
    void applyEnvironment(const EnvLookup& lookup = nullptr); // default: getenv
    // Command-line overrides (--set KEY=VALUE). False with a message for a key the table does not
    // list; the other pairs still apply.
    bool applyOverrides(const std::vector<std::pair<std::string, std::string>>& pairs,
                        std::string* error = nullptr);

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The whole start-up of settings for main: file, environment, then the command line's pairs.
bool loadSettings(Runtime& rt, const std::vector<std::pair<std::string, std::string>>& overrides,
                  std::string* error = nullptr);

} // namespace engine
