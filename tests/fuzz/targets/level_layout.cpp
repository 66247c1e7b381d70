// A level layout (data/levelN.json, data/menu.json) as the playing screens read it: its background
// block becomes the layered scenery of the level.
#include <nlohmann/json.hpp>

#include "engine/files/files.h"
#include "harness.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/UI_Game_scenery.h"
#include "scripts/class/global.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    auto layout = engine::decodeJson(fuzz::text(data, size));
    if (!layout) return 0;
    engine::Runtime rt(fuzz::gameRuntimeConfig(true));
    game::buildGlobal();
    auto parent = std::make_shared<engine::Group>();
    rt.stage()->insert(parent);
    for (bool background : {true, false}) {
        auto layers = UI_Game::newParallaxs(parent, *layout, 1, 1, background);
        for (auto& [n, layer] : layers) {
            fuzz::require(n >= 1, "layers are numbered from 1");
            layer->move(3, 2);
        }
    }
    parent->removeSelf();
    return 0;
}
