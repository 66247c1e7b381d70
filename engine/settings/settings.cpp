/*
 * Holds a list of registered keys and a map of their values, and fills the map from the config
 * file, the environment and the command-line pairs in turn. Values from all three pass through
 * set(), which refuses a key that is not in the list, so registerKeys() has to run before
 * loadSettings(). Later sources win simply because they overwrite the same map entry.
 */
#include "engine/settings/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/files/files.h"

namespace engine {

std::string settingsHelp(const std::vector<SettingInfo>& settings, const std::string& appFolder) {
    std::ostringstream out;
    out << "Settings: " << Settings::defaultFilePath(appFolder)
        << " (a JSON object of texts), overridden by the environment, then by --set KEY=VALUE:\n";
    for (const auto& s : settings) {
        std::string key = s.key;
        // The padding puts the help text in column 30, under which the "env" line is indented too:
        // a 10-character key gets 18 spaces. Keys of 28 characters or more get one space, since
        // the unsigned subtraction would otherwise wrap.
        out << "  " << key << std::string(key.size() < 28 ? 28 - key.size() : 1, ' ') << s.help
            << (s.secret ? " (secret)" : "") << "\n"
            << std::string(30, ' ') << "env " << s.env << "\n";
    }
    return out.str();
}

void Settings::registerKeys(const std::vector<SettingInfo>& keys) {
    // Entries are copied but their char pointers are not, so the strings must outlive this
    // service.
    for (const auto& k : keys)
        if (!find(k.key)) keys_.push_back(k);
}

// The pointer leads into keys_ and goes stale once registerKeys() grows the vector.
const SettingInfo* Settings::find(std::string_view key) const {
    for (const auto& s : keys_)
        if (key == s.key) return &s;
    return nullptr;
}

std::string Settings::get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

// A value stored as empty counts as unset, though it still replaces what an earlier source gave.
bool Settings::has(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.empty();
}

bool Settings::set(std::string_view key, std::string value) {
    const SettingInfo* info = find(key);
    if (!info) return false;
    values_[info->key] = std::move(value);
    return true;
}

std::string Settings::defaultFilePath(const std::string& appFolder) {
    return xdgFolder("XDG_CONFIG_HOME", ".config", appFolder) + "/config.json";
}

std::string Settings::defaultFilePath() const {
    return defaultFilePath(rt_.config().app.folder);
}

bool Settings::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true; // no settings file: everything stays unset
    std::stringstream buf;
    buf << in.rdbuf();
    std::string why;
    auto doc = decodeJson(buf.str(), &why);
    if (!doc || !doc->is_object()) {
        // The file's name and where it broke, never its text: it holds the secret settings.
        std::string msg =
            "settings: " + path + " is not a JSON object" + (why.empty() ? "" : " (" + why + ")");
        log(msg);
        if (error) *error = msg;
        return false;
    }
    bool holdsSecret = false;
    for (const auto& [key, value] : doc->items()) {
        const SettingInfo* info = find(key);
        // Noted before the value's type is checked, so a secret key whose value gets ignored still
        // leads to the permission check below.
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
    // 077 covers the group and other bits: mode 0640 leaves 040 and is logged, 0600 leaves 0. The
    // values are kept either way.
    if (holdsSecret && stat(path.c_str(), &st) == 0 && (st.st_mode & 077))
        log("settings: " + path + " holds secrets and others may read it; chmod 600 it");
    return true;
}

void Settings::applyEnvironment(const EnvLookup& lookup) {
    for (const auto& s : keys_) {
        const char* v = lookup ? lookup(s.env) : std::getenv(s.env);
        if (v) set(s.key, v);
    }
}

bool Settings::applyOverrides(const std::vector<std::pair<std::string, std::string>>& pairs,
                              std::string* error) {
    bool ok = true;
    for (const auto& [key, value] : pairs) {
        // An unknown key does not stop the loop; with several, error names the last.
        if (set(key, value)) continue;
        ok = false;
        if (error) *error = "no setting named \"" + key + "\" (see --help)";
    }
    return ok;
}

bool loadSettings(Runtime& rt, const std::vector<std::pair<std::string, std::string>>& overrides,
                  std::string* error) {
    auto& settings = rt.service<Settings>();
    bool ok = settings.loadFile(settings.defaultFilePath(), error);
    settings.applyEnvironment();
    // applyOverrides() stands left of && so that it runs even when the file failed to load.
    return settings.applyOverrides(overrides, error) && ok;
}

} // namespace engine
