#include "scripts/class/Game.h"

#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "scripts/class/standin_ui.h"

namespace Game {
namespace {

void toMenu() {
    rt().scenes().gotoScene("scripts.reload", {{"sceneName", std::string("scripts.menu")}, {"isView", true}});
}

std::shared_ptr<GameGroup> build(bool defence) {
    auto g = std::make_shared<GameGroup>();
    g->isDefence = defence;
    auto& st = game::global();
    st.Star = 0;
    st.Score = 0;
    rt().service<engine::Audio>().stop();
    const auto* row = levelData::row(st.Level);
    auto& sc = game::screen();
    auto bg = std::make_shared<engine::Rect>(sc.W, sc.H);
    bg->x = sc.CX, bg->y = sc.CY;
    bg->setFillColor(defence ? 0.25 : 0.12, 0.3, defence ? 0.18 : 0.4);
    g->insert(bg);
    std::string title = "LEVEL " + std::to_string(st.Level);
    if (row) title += " - " + (st.setting.language == "en" ? row->name.en : row->name.vi);
    game::addLabel(g, title, sc.CX, sc.CY - 160, 56);
    game::addLabel(g, defence ? "DEFENCE" : "FLIGHT", sc.CX, sc.CY - 60, 48);
    std::weak_ptr<GameGroup> weak = g;
    game::addButton(g, "WIN", sc.CX - 220, sc.CY + 120, [weak] {
        if (auto self = weak.lock()) self->complete(3, 9000);
    });
    game::addButton(g, "LOSE", sc.CX + 220, sc.CY + 120, [weak] {
        if (auto self = weak.lock()) self->gameover();
    });
    return g;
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
    return build(true);
}

} // namespace Game
