// The story chapters' scene names: each chapter has its own file (chapter1.cpp and on).
#include "libraries/runtime/runtime.h"
#include "scripts/chapter7.h"
#include "scripts/chapter_frame.h"

namespace game {

// Ties the scene names "scripts.chapter1" to "scripts.chapter10" to the functions that build those
// chapters. The functions are handed over uncalled, so this code builds no scene itself. It writes
// into the scenes registry of rt(), so the runtime has to be there first.
void registerChapterScenes() {
    auto& scenes = rt().scenes();
    scenes.registerScene("scripts.chapter1", makeChapter1Scene);
    scenes.registerScene("scripts.chapter2", makeChapter2Scene);
    scenes.registerScene("scripts.chapter3", makeChapter3Scene);
    scenes.registerScene("scripts.chapter4", makeChapter4Scene);
    scenes.registerScene("scripts.chapter5", makeChapter5Scene);
    scenes.registerScene("scripts.chapter6", makeChapter6Scene);
    scenes.registerScene("scripts.chapter7", makeChapter7Scene);
    scenes.registerScene("scripts.chapter8", makeChapter8Scene);
    scenes.registerScene("scripts.chapter9", makeChapter9Scene);
    scenes.registerScene("scripts.chapter10", makeChapter10Scene);
}

} // namespace game
