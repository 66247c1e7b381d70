/*
 * Reads level layouts tolerantly, turning absent or malformed data into empty values or fallbacks,
 * and loads level sounds into the shared audio table on demand.
 */
#include "scripts/class/Game_level.h"

#include "engine/files/files.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace Game::levels {

const nlohmann::json& list(const nlohmann::json& layout, const char* key) {
    // Static, so the reference returned for a missing list stays valid; otherwise the reference
    // points into layout and lives only as long as it.
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = layout.find(key);
    return it != layout.end() && it->is_array() ? *it : empty;
}

double num(const nlohmann::json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

nlohmann::json readLayout(const std::string& datafile) {
    auto text =
        rt().service<engine::Files>().readText("data/" + datafile + ".json", engine::Folder::Resource);
    if (!text) return nlohmann::json::object();
    // Exceptions are off: broken JSON yields a discarded value, which is not an object and so
    // becomes an empty layout.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

std::string soundName(const std::string& name, const char* folder, const std::string& fallback) {
    if (name.empty()) return fallback;
    auto& g = game::global();
    auto it = g.audio.find(name);
    // A null entry, left by an earlier failed load, is tried again.
    if (it == g.audio.end() || !it->second)
        g.audio[name] =
            rt().service<engine::Audio>().loadSound("audio/" + g.folder_audio + folder + name + g.ext_audio);
    return g.audio[name] ? name : fallback;
}

engine::SoundHandle sound(const std::string& name) {
    auto& a = game::global().audio;
    auto it = a.find(name);
    return it == a.end() ? nullptr : it->second;
}

} // namespace Game::levels
