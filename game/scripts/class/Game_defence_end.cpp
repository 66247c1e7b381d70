// A defence level's score pop-ups and combo texts, the win with its earthquake, the game over with
// its shake, and the back key in every state.
#include <algorithm>
#include <cmath>

#include "engine/effects/effects.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"

namespace Game {
namespace {

using engine::Prop;

// A text that pops up at half its rest scale, grows to it in 100 ms, then shrinks, fades and rises.
void popUp(const libBmf::TextPtr& t, double x, double y, double hold, double fade) {
    auto& sc = game::screen();
    t->x = x, t->y = y;
    t->xScale = sc.dxScale / 2, t->yScale = sc.dyScale / 2;
    rt().tweens().to(
        t, {.to = {{Prop::XScale, sc.dxScale}, {Prop::YScale, sc.dyScale}},
            .time = 100,
            .tag = "tran1",
            .onComplete = [y, hold, fade](engine::DisplayObject& o) {
                // The second tween starts from the first one's completion, so the two do not pull
                // on the scale at once. A score pop-up lasts 100 + 50 + 600 = 750 ms, then removes
                // itself.
                rt().tweens().to(
                    o.shared_from_this(),
                    {.to = {{Prop::XScale, 0.4}, {Prop::YScale, 0.4}, {Prop::Alpha, 0}, {Prop::Y, y - 150}},
                     .time = fade,
                     .delay = hold,
                     .easing = engine::easing::outQuad,
                     .tag = "tran1",
                     .onComplete = [](engine::DisplayObject& p) { p.removeSelf(); }});
            }});
}

} // namespace

void DefenceGame::addScore(double score, double x, double y, int kind) {
    // The score is final once the level is lost.
    if (isGameover) return;
    Objects::playEffect("score");
    auto& st = game::global();
    st.Score += score;
    // Fractions stay in the stored total and are cut off only for display: from 0, two awards of
    // 10.5 pop up as 10 each while the total reads 21.
    if (textScore) textScore->setText(std::to_string(static_cast<long>(st.Score)));
    auto t = libBmf::newText({.text = std::to_string(static_cast<long>(score)),
                              .font = kind == 2 ? "UVN ButLong" : "UVN ButLong2",
                              .fontSize = kind == 2 ? 100.0 : 90.0,
                              .base = -2,
                              .space = 25,
                              .parent = groupScoreEffect});
    if (t) popUp(t, x, y, 50, 600);
}

void DefenceGame::addCombo(int count) {
    struct Row {
        const char *sound, *key, *font;
    };
    static const Row rows[] = {{"combo1", "txt_good", "UVN ButLong2"},
                               {"combo2", "txt_excellent", "UVN ButLong2"},
                               {"combo3", "txt_awesome", "UVN ButLong"}};
    // Counts 3, 4 and 5 map to rows 0, 1 and 2. The guard keeps the index inside the table, so a
    // combo of 2 or 6 gives neither sound nor text.
    if (count < 3 || count > 5) return;
    const Row& r = rows[count - 3];
    Objects::playEffect(r.sound);
    auto& sc = game::screen();
    auto t = libBmf::newText({.text = language::get(r.key),
                              .font = r.font,
                              .fontSize = 150,
                              .base = -2,
                              .space = 25,
                              .parent = groupCombo});
    if (t) popUp(t, sc.CX, sc.CY - 100, 250, 800);
}

void DefenceGame::complete() {
    // frame() calls this again on each frame that finds no predators after the last wave; the
    // guard keeps the countdown from restarting.
    if (isComplete) return;
    isComplete = true;
    // Pending stone timers go with the old list. The countdown is set after that, so it is not
    // swept away with them.
    timers = libFunction::removeArrayTimer(timers);
    timers.set("delayComplete", rt().timers().performWithDelay(scope(), 1500, [this] { winStep(1); }));
}

// With a piece to bring down, the win takes 1500 + 3500 + 5000 ms up to lastStep(); with none,
// both later waits are 0 and the steps follow straight on.
void DefenceGame::winStep(int step) {
    if (step == 1) {
        game::global().timer.add(libAudio::decreaseVolume(1, 0.3, [] { libAudio::stopAudio(1); }));
        focusPiece.reset();
        // The first hazard in list order that can still fall becomes the camera's target, and its
        // presence decides whether the later steps shake, drop and wait at all.
        for (auto& h : obstructions)
            if (h && !h->isGone() && hazardCanFall(*h)) {
                focusPiece = h;
                break;
            }
        if (focusPiece) {
            Objects::playEffect("earthquake1", 4, true);
            rt().tweens().to(scope(), shared_from_this(),
                             {.to = {{Prop::X, x + 15}, {Prop::Y, y + 2}, {Prop::Rotation, rotation + 0.3}},
                              .time = 110,
                              .iterations = 0,
                              .continuousLoop = true,
                              .tag = "tran1"});
        }
        timers.set("delayComplete",
                   rt().timers().performWithDelay(scope(), focusPiece ? 3500 : 0, [this] { winStep(2); }));
        return;
    }
    // Play input ends; where a piece can fall the camera goes to it and the arena comes down.
    playInput = false;
    if (focusPiece) {
        auto& piece = focusPiece->view();
        cameraFollow({piece.x, piece.y}, true, 800, [this] {
            // Hazards are asked again, since one may have dropped during the wait. Only those that
            // pass advance k, so the falls are spaced 0, 200, 400 ms without gaps.
            int k = 0;
            for (auto& h : obstructions)
                if (h && !h->isGone() && hazardCanFall(*h)) hazardDrop(*h, 200.0 * k++);
            for (size_t i = 0; i < groundObjects.size(); ++i) {
                const auto& d = groundData[i];
                double down = d.value("y_down", 0.0);
                if (down <= 0) continue;
                // The ground sinks at the camera's speed: a y_down of 350 takes 350 / 0.35 = 1000
                // ms.
                rt().tweens().to(groundObjects[i], {.to = {{Prop::Y, groundObjects[i]->y + down}},
                                                    .time = down / Arena::kCameraSpeed,
                                                    .delay = d.value("time", 0.0),
                                                    .tag = "tran1"});
            }
            // Repeats until lastStep() clears the timers, keeping the view on the piece as it
            // falls. The move is untweened because each call would cancel the tween of the one
            // before.
            timers.add(rt().timers().performWithDelay(
                scope(), 1,
                [this] {
                    if (focusPiece && !focusPiece->isGone())
                        cameraFollow({focusPiece->view().x, focusPiece->view().y}, false);
                },
                0));
            // The shaking stops with the arena back at rest, not wherever the swing was.
            timers.add(rt().timers().performWithDelay(scope(), 2500, [this] {
                // The looping swing has to be removed before the reset, or its next update would
                // write over the zeros.
                libFunction::removeTransition(this);
                x = y = rotation = 0;
            }));
            Objects::playEffect("earthquake2", 4, true);
        });
    }
    timers.set("delayComplete",
               rt().timers().performWithDelay(scope(), focusPiece ? 5000 : 0, [this] { lastStep(); }));
}

void DefenceGame::lastStep() {
    auto& st = game::global();
    st.timer.add(libAudio::decreaseVolume(4, 0.3, [] { libAudio::stopAudio(4); }));
    Objects::playEffect("complete2", 3, true);
    inputStop();
    timers = libFunction::removeArrayTimer(timers);
    libFunction::removeTransition(groupGameView.get());
    _tweenMove.reset();
    stopAll(birds);
    stopAll(egg);
    if (*data.protect.type == "female") {
        // One star for each third of the hit points, rounded to nearest: with hpMax 9 a third is
        // 3, so 5 left gives 1.67, hence 2 stars, and 1 left gives 0. The lower limit of 1 avoids
        // dividing by zero when hpMax is under 3.
        int third = std::max(1, hpMax / 3);
        st.Star = std::min(3, static_cast<int>(std::floor(double(std::max(0, hpValue)) / third + 0.5)));
    } else {
        st.Star = std::min(3, lastCount);
    }
    // Levels count from 1, so list[level - 1] is this level and list[level] the next. Best star
    // and best score are kept separately, and a weaker replay lowers neither.
    if (st.levelData && level >= 1 && static_cast<size_t>(level) <= st.levelData->size()) {
        auto& list = *st.levelData;
        auto& p = list[level - 1];
        p.star = std::max(p.star, st.Star);
        p.score = std::max(p.score, st.Score);
        if (static_cast<size_t>(level) < levelData::count() && static_cast<size_t>(level) < list.size())
            list[level].isActive = true;
        Function::saveDataLevel();
    }
    isFinished = true;
    timers.set("delayComplete", rt().timers().performWithDelay(scope(), 2500, [this] {
        stopAll(boots);
        stopAll(obstructions);
        std::string scene = "scripts." + chapter;
        int part = indexChapterEnd;
        // The callback holds copies of the scene name and part rather than this, so it does not
        // depend on the level still existing when the fade ends.
        engine::screenEffects(rt()).fadeOut([scene, part] {
            engine::Record params;
            params.set("indexChapter", double(part));
            params.set("gotoScene", std::string("scripts.complete"));
            rt().scenes().gotoScene(scene, params);
        });
    }));
}

void DefenceGame::gameover(bool shake) {
    if (isGameover) return;
    isGameover = true;
    // A loss can come while the win is counting down; the pending win step must go, or it would
    // still run and save a result.
    libFunction::removeTimer(timers.get("delayComplete"));
    inputStop();
    timers = libFunction::removeArrayTimer(timers);
    libFunction::removeTransition(this);
    if (shake) {
        // Back to rest first, as the removed earthquake swing may have left the arena off its
        // place.
        x = 0, y = 0, rotation = 0;
        engine::screenEffects(rt()).shake(shared_from_this());
    }
    for (auto& b : boots)
        if (b && !b->isGone()) b->moveAfterAttack();
    AdsManager::show();
    timers.set("delayGameover", rt().timers().performWithDelay(scope(), 2000, [this] {
        game::global().timer.add(libAudio::decreaseVolume(1, 0.5, [] { libAudio::stopAudio(1); }));
        Objects::playEffect("fail", 3, true);
        stopAll(birds);
        stopAll(egg);
        stopAll(obstructions);
        boxGameover->show();
    }));
}

void DefenceGame::backPressed(engine::Event&) {
    auto& st = game::global();
    if (st.isShowPopup && boxGameover->isShow) {
        // Like the box's CLOSE, once.
        if (leftToMenu || boxGameover->isChosen) return;
        // Both flags are set before the choice is made, so a second press on the way out does
        // nothing.
        leftToMenu = true;
        boxGameover->isChosen = true;
        UI_Game::choose("close");
    } else if (!st.isShowPopup && !boxPause->isShow) {
        // As a press of the pause button: nothing while it is disabled.
        if (btnPause->isEnabled) pause();
    } else if (st.isShowPopup && boxPause->isShow) {
        resume();
    }
}

} // namespace Game
