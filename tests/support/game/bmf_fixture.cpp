/*
 * Writes a small font description as JSON and loads it through the game's font loader. The glyphs
 * lie side by side in one row, and an index maps each key to its frame's number.
 */
#include "support/game/bmf_fixture.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

namespace testing_support {

void writeMiniFont(const std::string& resourceDir, const std::string& path, bool withInfo) {
    struct Glyph {
        const char* key;
        int w, h;
    } glyphs[] = {{"63", 12, 20}, {"97", 10, 20},     {"98", 20, 20},       {"99", 10, 20},
                  {"87", 30, 30}, {"196131", 10, 24}, {"224184129", 16, 16}};
    nlohmann::json frames = nlohmann::json::array(), index = nlohmann::json::object();
    int x = 0;
    for (const auto& g : glyphs) {
        frames.push_back({{"x", x}, {"y", 0}, {"width", g.w}, {"height", g.h}});
        // The size is taken after the push, so the first glyph gets 1, not 0.
        index[g.key] = frames.size(); // frame numbers count from 1
        // One empty pixel separates neighbours: the first glyph is 12 wide, so the second starts
        // at x 13.
        x += g.w + 1;
    }
    nlohmann::json doc = {{"sheet", {{"frames", frames}}}, {"frameIndex", index}};
    if (withInfo) doc["info"] = {{"lineHeight", 15}, {"base", 2}, {"space", 6}, {"size", 100}};
    std::filesystem::path file = std::filesystem::path(resourceDir) / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << doc.dump();
}

// Needs a live runtime, whose resource folder receives the file. A false flag is passed on as "not
// given" rather than as false.
libBmf::FontPtr loadMiniFont(bool isSymbolChat) {
    writeMiniFont(rt().config().resourceDir);
    return libBmf::loadFont("Mini", "bitfont/mini", isSymbolChat ? std::optional<bool>(true) : std::nullopt);
}

} // namespace testing_support
