/*
 * Ties the scene names used by gotoScene and loadScene to the functions that make the scenes. It
 * runs once the shared state and the game modules are ready, just before the start-up asks for
 * "scripts.load". The activity overlay is joined to the game through callbacks that read the
 * language and the flags and play the click.
 */
#include "scripts/scenes.h"

#include "activity/activity.h"
#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/load_scene.h"
#include "scripts/reload_scene.h"

namespace game {

// These makers are declared here by hand, so a scene class can stay private to its own source
// file, as TheEndScene does in its unnamed namespace. A changed signature there must be changed
// here as well.
std::unique_ptr<engine::Scene> makePlayGameScene();
std::unique_ptr<engine::Scene> makeMenuScene();
std::unique_ptr<engine::Scene> makePreambleScene();
std::unique_ptr<engine::Scene> makeTheEndScene();
std::unique_ptr<engine::Scene> makeCreditOverlay();
std::unique_ptr<engine::Scene> makeCompleteOverlay();
void registerChapterScenes();

void registerScenes() {
    auto& scenes = rt().scenes();
    scenes.registerScene("scripts.load", [] { return std::make_unique<LoadScene>(); });
    scenes.registerScene("scripts.reload", [] { return std::make_unique<ReloadScene>(); });
    scenes.registerScene("scripts.playgame", [] { return makePlayGameScene(); });
    scenes.registerScene("scripts.menu", [] { return makeMenuScene(); });
    scenes.registerScene("scripts.chapter_preamble", [] { return makePreambleScene(); });
    scenes.registerScene("scripts.chapter_theend", [] { return makeTheEndScene(); });
    scenes.registerScene("scripts.credit", [] { return makeCreditOverlay(); });
    scenes.registerScene("scripts.complete", [] { return makeCompleteOverlay(); });
    registerChapterScenes();
    libActivity::registerActivityOverlay({.language = [] { return global().setting.language; },
                                          .click = [] { Function::playClick(); },
                                          .popupShown = [] { return global().isShowPopup; },
                                          .stage =
                                              [](const std::string& stage) {
                                                  // The overlay drives the same flags as a game scene.
                                                  // From "show.will" to "show.did" isShowScene is
                                                  // false, and onBackKey() swallows the back key for
                                                  // that time. "hide.will" clears only isShowOverlay,
                                                  // and other stages change nothing.
                                                  auto& g = global();
                                                  if (stage == "show.will")
                                                      g.isShowScene = g.isShowPopup = g.isShowOverlay = false;
                                                  else if (stage == "show.did")
                                                      g.isShowScene = g.isShowOverlay = true;
                                                  else if (stage == "hide.will")
                                                      g.isShowOverlay = false;
                                              }});
}

} // namespace game
