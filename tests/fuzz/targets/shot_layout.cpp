// A shot layout (scripts/chapter_data/<name>.json) as the cut-scene toolkit reads it, and the shot
// built from it with two copies of its layers: shown, played, scrolled and zoomed for a second.
#include "harness.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/UI_Chapter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    std::vector<std::string> problems;
    auto layout = UI_Chapter::parseLayout(fuzz::text(data, size), nullptr, &problems);
    if (!layout) return 0;
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    auto shared = std::make_shared<const UI_Chapter::ShotLayout>(std::move(*layout));
    auto shot = UI_Chapter::newGroupScene(rt.stage(), shared, 2);
    shot->isVisible = true;
    shot->showBirds();
    shot->showOtherObject();
    for (auto* table : {&shot->otherObj1, &shot->otherObj2})
        for (auto& [name, picture] : *table)
            picture->play(100);
    shot->parallax->start();
    shot->scale(1.8, 580, 450, 150, {}, true);
    for (int frame = 0; frame < 60; ++frame)
        rt.step();
    shot->removeSelf();
    rt.step();
    return 0;
}
