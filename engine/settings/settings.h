#pragma once
// Settings that are not the player's choices and are never compiled in (server addresses, keys, ids).
// The program registers the keys it knows with the settings service of its runtime; the engine
// itself knows none.
//
// They come from $XDG_CONFIG_HOME/<folder>/config.json (a JSON object of text values; <folder> is
// the program's folder name), then from the environment (each key names its variable), then from
// the command line (--set key=value); a later source wins. A key nothing set is empty. Secret
// settings are never printed, not even by the help listing.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/runtime.h"

namespace engine {

struct SettingInfo {
    const char* key;  // key in config.json
    const char* env;  // environment variable
    const char* help; // one line for --help
    bool secret = false;
};

// The lines of the --help listing for these settings: key, environment variable and description of
// each, after where the file of the program's folder lies.
std::string settingsHelp(const std::vector<SettingInfo>& settings, const std::string& appFolder);

class Settings : public Service {
  public:
    explicit Settings(Runtime& rt) : rt_(rt) {}

    // Makes keys known, in the order --help lists them; a key already known keeps its first entry.
    void registerKeys(const std::vector<SettingInfo>& keys);
    const std::vector<SettingInfo>& keys() const { return keys_; }

    // The value, or "" when unset.
    std::string get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Sets a known key; false (and nothing stored) for a key nobody registered.
    bool set(std::string_view key, std::string value);

    // $XDG_CONFIG_HOME/<folder>/config.json, or ~/.config/<folder>/config.json.
    static std::string defaultFilePath(const std::string& appFolder);
    // The same for this runtime's program.
    std::string defaultFilePath() const;
    // A missing file is fine (true, nothing changes). A file that is no JSON object is reported with
    // the reason and ignored (false). Unknown keys and values that are not text or numbers are logged.
    bool loadFile(const std::string& path, std::string* error = nullptr);
    using EnvLookup = std::function<const char*(const char*)>;
    void applyEnvironment(const EnvLookup& lookup = nullptr); // default: getenv
    // Command-line overrides (--set KEY=VALUE). False with a message for a key nobody registered;
    // the other pairs still apply.
    bool applyOverrides(const std::vector<std::pair<std::string, std::string>>& pairs,
                        std::string* error = nullptr);

  private:
    const SettingInfo* find(std::string_view key) const;

    Runtime& rt_;
    std::vector<SettingInfo> keys_;
    std::map<std::string, std::string, std::less<>> values_;
};

// The whole start-up of settings: the program's file, the environment, then the command line's pairs.
bool loadSettings(Runtime& rt, const std::vector<std::pair<std::string, std::string>>& overrides,
                  std::string* error = nullptr);

} // namespace engine
