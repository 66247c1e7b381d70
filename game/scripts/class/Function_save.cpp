// The three save files: setting.sys, data_game.sys and data_level.sys in the save folder.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/numbers.h"
#include "libraries/libFile/libFile.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"

namespace Function {
namespace {

using game::global;
using game::state;
using nlohmann::json;

// Stored values are checked for their type: a value of the wrong type keeps the default.
template <class T> void readBool(const json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->template get<bool>();
}
void readNumber(const json& j, const char* key, double& out, double lo, double hi) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number()) out = std::fmin(hi, std::fmax(lo, it->get<double>()));
}

// Keys the game does not use survive as their JSON text.
void keepOthers(const json& j, std::initializer_list<const char*> known,
                std::map<std::string, std::string>& out) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || it.key() == k;
        if (!isKnown) out[it.key()] = it->dump();
    }
}
void writeOthers(const std::map<std::string, std::string>& others, json& j) {
    for (const auto& [k, text] : others) {
        auto v = engine::decodeJson(text);
        if (v) j[k] = *v;
    }
}

json settingJson(const game::Setting& s) {
    json j = json::object();
    writeOthers(s.otherKeys, j);
    j["isMusic"] = s.isMusic;
    j["volumeMusic"] = s.volumeMusic;
    j["isSound"] = s.isSound;
    j["volumeSound"] = s.volumeSound;
    j["language"] = s.language;
    j["isVibrate"] = s.isVibrate;
    j["isJoystickController"] = s.isJoystickController;
    return j;
}

void mergeSetting(const json& j, game::Setting& s) {
    readBool(j, "isMusic", s.isMusic);
    readNumber(j, "volumeMusic", s.volumeMusic, 0, 1);
    readBool(j, "isSound", s.isSound);
    readNumber(j, "volumeSound", s.volumeSound, 0, 1);
    if (auto it = j.find("language"); it != j.end()) {
        std::string lang = it->is_string() ? it->get<std::string>() : "";
        s.language = lang == "en" || lang == "vi" ? lang : "vi";
    }
    readBool(j, "isVibrate", s.isVibrate);
    readBool(j, "isJoystickController", s.isJoystickController);
    keepOthers(
        j,
        {"isMusic", "volumeMusic", "isSound", "volumeSound", "language", "isVibrate", "isJoystickController"},
        s.otherKeys);
}

json progressJson(const std::vector<game::LevelProgress>& list) {
    json arr = json::array();
    for (const auto& p : list) {
        json j = json::object();
        writeOthers(p.otherKeys, j);
        j["id"] = p.id;
        j["isActive"] = p.isActive;
        j["star"] = p.star;
        j["score"] = p.score;
        arr.push_back(std::move(j));
    }
    return arr;
}

game::LevelProgress readProgress(const json& j, game::LevelProgress p) {
    if (!j.is_object()) return p;
    // A level number is whole and from 1; any other keeps the number of the level at this place.
    if (auto it = j.find("id"); it != j.end() && it->is_number())
        p.id = engine::wholeIn<int>(it->get<double>(), 1).value_or(p.id);
    readBool(j, "isActive", p.isActive);
    double star = p.star;
    readNumber(j, "star", star, 0, 3);
    p.star = static_cast<int>(std::floor(star));
    readNumber(j, "score", p.score, 0, INFINITY);
    keepOthers(j, {"id", "isActive", "star", "score"}, p.otherKeys);
    return p;
}

// The stored value of a save file when it holds the expected kind; otherwise the file is kept as
// "<name>.bad" (one kept) so the defaults that replace it do not destroy what it held.
std::optional<json> readSave(const std::string& name, bool wantList) {
    auto folder = state().dirFileSave;
    if (!libFile::fileIsExist(name, folder)) return std::nullopt;
    auto value = libFile::getTableFromFile(name, folder);
    if (value && (wantList ? value->is_array() : value->is_object())) return value;
    if (libFile::copyFile(name, folder, name + ".bad", folder))
        engine::log("Save file " + name + " could not be read; kept as " + name + ".bad");
    return std::nullopt;
}

// Writes one save file. A failed write (a full disk, a folder that cannot be written) leaves the old
// file whole; the files service names the folder on the console once per run, not at every save.
bool save(const json& value, const std::string& name) {
    return libFile::saveTableToFile(value, name, state().dirFileSave);
}

} // namespace

bool saveDataSetting() {
    auto& g = global();
    if (!save(settingJson(g.setting), g.settingFile)) return false;
    state().isSound = g.setting.isSound;
    return true;
}

bool saveDataGame() {
    auto& g = global();
    json j = json::object();
    writeOthers(g.DataGame.otherKeys, j);
    j["isFirstGame"] = g.DataGame.isFirstGame;
    return save(j, g.datagameFile);
}

bool saveDataLevel() {
    auto& g = global();
    if (!g.levelData) return false;
    return save(progressJson(*g.levelData), g.levelFile);
}

void save_data_state() {
    saveDataSetting();
    saveDataGame();
    saveDataLevel();
}

std::vector<game::LevelProgress> dataLevelDefault() {
    std::vector<game::LevelProgress> list;
    for (const auto& row : levelData::rows()) {
        game::LevelProgress p;
        p.id = row.id;
        p.isActive = row.id >= 1 && row.id <= 3;
        list.push_back(p);
    }
    return list;
}

void load_data_state() {
    auto& g = global();
    if (auto stored = readSave(g.settingFile, false)) mergeSetting(*stored, g.setting);
    state().isSound = g.setting.isSound;
    saveDataSetting();

    if (auto stored = readSave(g.datagameFile, false)) {
        readBool(*stored, "isFirstGame", g.DataGame.isFirstGame);
        keepOthers(*stored, {"isFirstGame"}, g.DataGame.otherKeys);
    }
    saveDataGame();

    // A stored list keeps its records; missing levels get their default records and extra ones go.
    auto defaults = dataLevelDefault();
    std::vector<game::LevelProgress> list;
    if (auto stored = readSave(g.levelFile, true)) {
        for (size_t i = 0; i < stored->size() && i < defaults.size(); ++i)
            list.push_back(readProgress((*stored)[i], defaults[i]));
    }
    for (size_t i = list.size(); i < defaults.size(); ++i)
        list.push_back(defaults[i]);
    g.levelData = std::move(list);
    saveDataLevel();
}

} // namespace Function
