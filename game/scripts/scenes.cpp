#include "scripts/scenes.h"

#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"
#include "scripts/load_scene.h"
#include "scripts/reload_scene.h"

namespace game {

std::unique_ptr<engine::Scene> makePlayGameScene();
std::unique_ptr<engine::Scene> makeMenuScene();
std::unique_ptr<engine::Scene> makePreambleScene();
void registerChapterScenes();

void registerScenes() {
    auto& scenes = rt().scenes();
    scenes.registerScene("scripts.load", [] { return std::make_unique<LoadScene>(); });
    scenes.registerScene("scripts.reload", [] { return std::make_unique<ReloadScene>(); });
    scenes.registerScene("scripts.playgame", [] { return makePlayGameScene(); });
    scenes.registerScene("scripts.menu", [] { return makeMenuScene(); });
    scenes.registerScene("scripts.chapter_preamble", [] { return makePreambleScene(); });
    registerChapterScenes();
}

} // namespace game
