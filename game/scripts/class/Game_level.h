#pragma once
// What both kinds of level read the same way: the lists and numbers of a layout, the layout itself
// (afresh on every build), and the level's music and ambient loop.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace Game::levels {

// The array under key, or an empty one.
const nlohmann::json& list(const nlohmann::json& layout, const char* key);
// The number under key, or the fallback.
double num(const nlohmann::json& j, const char* key, double fallback = 0);
// The layout module "data/<datafile>.json" read afresh: every build writes into its own copy.
nlohmann::json readLayout(const std::string& datafile);
// The level's own music or ambient loop when it names one that loads (the one already loaded under
// that name is reused), else the default name.
std::string soundName(const std::string& name, const char* folder, const std::string& fallback);
// A loaded sound of `audio` of global, or null.
engine::SoundHandle sound(const std::string& name);

} // namespace Game::levels
