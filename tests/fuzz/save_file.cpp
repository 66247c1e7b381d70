/*
 * Plays one game start-up over a single damaged or valid save file, then checks the result twice:
 * first the values held in memory, then the JSON on disk. Each broken property ends the process
 * through require().
 */
#include "save_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/files/files.h"
#include "harness.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"

namespace fuzz {

namespace {
// A file that cannot be opened reads as empty text, so it goes through the same decoding as an
// empty one.
std::optional<nlohmann::json> stored(const std::string& folder, const std::string& name) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return engine::decodeJson(text.str());
}
} // namespace

void restoreSaveFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    quietLog();
    // Clears what an earlier input left, so only the named save file exists when the game starts.
    // It must come before the write below.
    std::filesystem::remove_all(scratch() + "/documents");
    writeScratch("documents/" + name, text(data, size));
    engine::Runtime rt(gameRuntimeConfig());
    game::fillDeviceGlobals();
    game::buildGlobal();
    levelData::load();
    Function::load_data_state();

    const auto& g = game::global();
    require(g.setting.volumeMusic >= 0 && g.setting.volumeMusic <= 1, "music volume within 0..1");
    require(g.setting.volumeSound >= 0 && g.setting.volumeSound <= 1, "sound volume within 0..1");
    require(g.setting.language == "vi" || g.setting.language == "en", "language is vi or en");
    // The pointer is tested first, because the loop below dereferences it.
    require(g.levelData && g.levelData->size() == levelData::rows().size(), "one progress record per level");
    for (const auto& p : *g.levelData)
        require(p.star >= 0 && p.star <= 3 && p.score >= 0 && p.id >= 1, "progress values in range");
    std::string docs = scratch() + "/documents";
    for (const auto& [file, wantList] : {std::pair{"setting.sys", false}, std::pair{"data_game.sys", false},
                                         std::pair{"data_level.sys", true}}) {
        auto value = stored(docs, file);
        // The kind must fit the file as well as parse: a setting.sys still holding "[]" decodes,
        // but it is a list where an object is wanted, so the run stops.
        require(value && (wantList ? value->is_array() : value->is_object()),
                "every save file written back whole");
    }
}

} // namespace fuzz
