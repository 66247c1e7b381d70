/*
 * Ends a level and takes the player back to the menu. complete() and gameover() share the latch
 * finished_, so whichever comes first decides the result and a later call does nothing. Both leave
 * through a delayed timer, kept in timers_ so that GameGroup::stop() can cancel it.
 */
#include "scripts/class/Game.h"

#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"

namespace Game {
namespace {

void toMenu() {
    rt().scenes().gotoScene("scripts.reload", {{"sceneName", std::string("scripts.menu")}, {"isView", true}});
}

} // namespace

void GameGroup::show() {
    engine::screenEffects(rt()).fadeIn();
}

void GameGroup::stop() {
    for (auto& t : timers_)
        t = libFunction::removeTimer(t);
    rt().service<engine::Audio>().stop();
}

void GameGroup::backPressed(engine::Event&) {
    // Back works only once the level has ended, where it skips the rest of the delay.
    if (finished_) toMenu();
}

void GameGroup::complete(int star, double score) {
    if (finished_) return;
    finished_ = true;
    auto& g = game::global();
    g.Star = star;
    g.Score = score;
    if (g.levelData) {
        auto& list = *g.levelData;
        // Level counts from 1, the list from 0: Level 3 updates list[2] and opens list[3]. The
        // last level has no successor to open.
        long i = long(g.Level) - 1; // widened: no Level, however low, overflows here
        if (i >= 0 && static_cast<size_t>(i) < list.size()) {
            list[i].star = std::max(list[i].star, star);
            list[i].score = std::max(list[i].score, score);
            if (static_cast<size_t>(i + 1) < list.size()) list[i + 1].isActive = true;
        }
        Function::saveDataLevel();
    }
    timers_.push_back(rt().timers().performWithDelay(2500, [] { toMenu(); }));
}

void GameGroup::gameover() {
    if (finished_) return;
    finished_ = true;
    AdsManager::show();
    timers_.push_back(rt().timers().performWithDelay(isDefence ? 2000 : 1200, [] { toMenu(); }));
}

std::shared_ptr<GameGroup> new2() {
    return newDefence();
}

} // namespace Game
