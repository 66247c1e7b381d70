// A flight level's contacts, lost lives and revivals, the win through the open door, the game over
// and the back key.
#include <algorithm>
#include <cmath>

#include "engine/effects/effects.h"
#include "engine/physics/physics.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects_hazard.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"

namespace Game {
namespace {

using engine::Prop;

// Turns bird contacts into game events and leads the level to one of its two ends. contact() sorts
// each touch by the other object's name: items feed the goal and score, checkpoints move the
// respawn point, and dangers go to hit(), which takes a life and calls revive() or gameover(). The
// door, once open, calls complete() and doorFlyIn(). isGameover is also raised during a revival,
// so it means "not in play" rather than "lost". isComplete is final and blocks a later game over.
engine::SoundHandle sound(const char* name) {
    auto& a = game::global().audio;
    auto it = a.find(name);
    return it == a.end() ? nullptr : it->second;
}

// A name without a loaded sound is skipped silently.
void playOn(const char* name, int channel) {
    if (auto s = sound(name)) Function::playSound(s, libAudio::PlayOptions{.channel = channel}, true);
}

// A bird can be moved by its body's velocity and by a running tween, so both have to be ended to
// hold it in place.
void halt(Objects::FlightBird& b) {
    if (auto body = engine::physics::World::bodyOf(b)) body->setLinearVelocity(0, 0);
    libFunction::removeTransition(&b);
}

} // namespace

void FlightGame::contact(Objects::FlightBird& bird, engine::Event& e) {
    // Comes before anything else, so contacts that do not count have no effect, not even on the
    // sounds or the score.
    if (!Objects::contactCounts(Objects::Listener::Ordinary, bird, e)) return;
    auto other = e.other.lock();
    const std::string& kind = other->name;
    if (kind == "endpoint") {
        // During a revival or after a game over, a bird drifting into the door must not win the
        // level.
        if (isGameover) return;
        if (goalMet) {
            // The bird is taken out of collisions and stopped before complete() removes the
            // listeners; the flight into the door then starts from a standstill.
            bird.isCollide = false;
            halt(bird);
            complete();
            doorFlyIn();
        } else if (typeItemEat && numItemEat && !groupBirdTalk->isShow) {
            groupBirdTalk->show(language::get("warning_on_door",
                                              {double(*numItemEat), language::get("txt_" + *typeItemEat)}));
        }
    } else if (kind == "item") {
        auto* item = dynamic_cast<Objects::Item*>(other.get());
        if (!item) return;
        const auto& n = item->nameObj;
        // An item counts only if it is one of these three kinds and the very kind this level asks
        // for. With a goal of 3 straws, the third straw opens the door, while a diamond is merely
        // eaten.
        if ((n == "diamond" || n == "straw" || n == "worm") && typeItemEat && n == *typeItemEat) {
            setGoalValue(++goalCount);
            if (numItemEat && goalCount >= *numItemEat) {
                goalMet = true;
                showBanner(groupMissionComplete, "mission_complete", 1500);
                if (doorEmitter) doorEmitter->alpha = 1;
            }
        }
        // Coins add to the score although its display is transparent in play; the sum decides the
        // stars in complete().
        if (n == "coin") {
            game::global().Score += item->score;
            if (textScore) textScore->setText(std::to_string(static_cast<long>(game::global().Score)));
        }
        item->eat();
    } else if (kind == "boot") {
        hit(bird, Struck::Predator);
    } else if (kind == "obstructions") {
        // Map pieces and hazards share this name, so the object's type tells them apart for the
        // hit counts.
        hit(bird, dynamic_cast<Objects::ObjectMap*>(other.get()) ? Struck::Terrain : Struck::Hazard);
    } else if (kind == "collider_stone") {
        // A stone's trigger: the stone counts the entries and falls after its number.
        if (onStoneTrigger) onStoneTrigger(*other);
    } else if (kind == "checkpoint") {
        // Marks the checkpoint as used. The one touched last sets the respawn point, wherever it
        // lies in the cave.
        other->fields.set("isCollide", false);
        respawn = {other->x, other->y};
        showBanner(groupTextCheckpoint, "checkpoint", 0);
    }
}

// With 3 lives, the first hit leaves 2 hearts and a revival, and the third brings lives to 0 and
// ends the game. With infinite lives the number is not lowered, so the flock revives each time.
void FlightGame::hit(Objects::FlightBird& bird, Struck by) {
    auto& st = game::global();
    if (st.isImmortal) return;
    bird.die();
    bird.isCollide = false;
    // Tested after die(): a bird struck while the flock is already down still dies, but costs no
    // further life and is not counted.
    if (isGameover) return;
    ++(by == Struck::Predator ? hits.predators : by == Struck::Hazard ? hits.hazards : hits.terrain);
    for (auto& b : birds)
        halt(*b);
    engine::screenEffects(rt()).shake(shared_from_this());
    if (!st.isLifeInfinite) setHp(--lives);
    if (lives > 0)
        revive();
    else
        gameover();
}

// Runs as a chain: 1 s of delay, fade to dark, rebuild the flock unseen, fade in, then return
// control. isGameover stays true throughout, so hits in between take no life and the door does not
// open.
void FlightGame::revive() {
    isGameover = true;
    clearSteering();
    btnPause->setEnabled(false);
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    // Kept in the level's timer list, so stop() removes it and no revival begins after the level
    // has been left.
    timers.set("delaySetCheckpoint", rt().timers().performWithDelay(1000, [weak] {
        engine::screenEffects(rt()).fadeOut([weak] {
            auto self = weak.lock();
            if (!self) return;
            // Fallen stones hang again, re-armed, unless their layout keeps them down.
            for (auto& o : self->obstructions)
                if (auto* h = dynamic_cast<Objects::Obstruction*>(o.get()); h && !h->isGone())
                    h->setDefault();
            auto& male = *self->birds[0];
            self->leader = &male;
            male.x = self->respawn.x, male.y = self->respawn.y;
            // Restores the formation around the male from the stored offsets: with a respawn at
            // (1000, 400), a female with offset (-170, -40) lands at (830, 360).
            for (size_t i = 1; i < self->birds.size(); ++i)
                self->birds[i]->x = male.x + self->birds[i]->disX,
                self->birds[i]->y = male.y + self->birds[i]->disY;
            for (auto& b : self->birds) {
                b->start(std::nullopt);
                b->isCollide = false; // collides again once the screen is back (L11)
                // The joint still aims at the place where the bird died and would drag it back
                // there, so its target has to move with the bird.
                if (b->touchJoint) b->touchJoint->setTarget(b->x, b->y);
            }
            // Fallen stones hang again, re-armed, unless their layout keeps them down.
            for (auto& o : self->obstructions)
                if (auto* h = dynamic_cast<Objects::Obstruction*>(o.get()); h && !h->isGone())
                    h->setDefault();
            if (auto s = sound("revived")) Function::playSound(s);
            engine::screenEffects(rt()).fadeIn([weak] {
                auto self = weak.lock();
                // A finished level must not get its input and pause button back.
                if (!self || self->isComplete) return;
                self->isGameover = false;
                for (auto& b : self->birds)
                    b->isCollide = true;
                self->playInput = true;
                self->btnPause->setEnabled(true);
            });
        });
    }));
}

// Scores the win once, saves it and leaves after 2.5 s. Input is cut first, so further contacts
// cannot change the result.
void FlightGame::complete() {
    if (isComplete) return;
    isComplete = true;
    inputStop();
    auto& st = game::global();
    // Remaining lives are paid out before the stars are worked out, so they can lift the rating.
    st.Score += lives * st.ScoreLife;
    const auto* row = levelData::row(level);
    st.Star = 0;
    if (row && row->target)
        for (size_t i = 0; i < row->target->size(); ++i)
            if (st.Score >= (*row->target)[i]) st.Star = static_cast<int>(i) + 1;
    if (st.levelData && level >= 1 && static_cast<size_t>(level) <= st.levelData->size()) {
        auto& list = *st.levelData;
        auto& p = list[level - 1];
        // Keeps the best of old and new separately for stars and score, so a weaker replay lowers
        // neither.
        p.star = std::max(p.star, st.Star);
        p.score = std::max(p.score, st.Score);
        // Levels count from 1 and the list from 0, so list[level] is the next level: winning level
        // 3 updates list[2] and unlocks list[3]. Both bounds are tested, so the last level unlocks
        // nothing.
        if (static_cast<size_t>(level) + 1 <= levelData::count() && static_cast<size_t>(level) < list.size())
            list[level].isActive = true;
        Function::saveDataLevel(); // a failed save keeps the result in memory
    }
    playOn("complete", 3);
    st.timer.add(libAudio::decreaseVolume(1, 0.8));
    std::string chapter = row ? row->chapter : std::string("chapter1");
    int indexEnd = row ? row->indexChapterEnd : 2;
    // Captures the chapter and index by value, so the scene change does not depend on the game
    // object.
    timers.set("delayComplete", rt().timers().performWithDelay(2500, [chapter, indexEnd] {
        engine::screenEffects(rt()).fadeOut([chapter, indexEnd] {
            engine::Record params;
            params.set("indexChapter", double(indexEnd));
            params.set("gotoScene", std::string("scripts.complete"));
            rt().scenes().gotoScene("scripts." + chapter, params);
        });
    }));
}

void FlightGame::doorFlyIn() {
    if (!endPoint) return;
    auto c = centroid();
    // Turns the leader towards the door as seen from the flock's centre, by naming a point one
    // unit to that side of him. If the centre is level with the door, he gets his own x.
    leader->setDirection(endPoint->x > c.x ? leader->x + 1 : endPoint->x < c.x ? leader->x - 1 : leader->x);
    // Without this, the frame step would keep working on the birds while the tweens carry them to
    // the door.
    if (frameListener_) game::eachframe().remove(frameListener_);
    frameListener_.reset();
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    // This method is called from within a collision event, so removing the bodies is put off to a
    // timer.
    timers.add(rt().timers().performWithDelay(1, [weak] {
        auto self = weak.lock();
        if (!self) return;
        double ex = self->endPoint->x, ey = self->endPoint->y, shortest = 1e18;
        std::vector<double> times;
        for (auto& b : self->birds) {
            engine::physics::World& w = rt().service<engine::physics::World>();
            w.removeBody(*b);
            b->touchJoint.reset();
            b->signDirection = self->leader->signDirection;
            b->xScale = b->dxScale * b->signDirection * b->signDefault;
            // Travel time at 0.2 px per ms: a bird 100 px away needs 500 ms, one 160 px away 800
            // ms.
            times.push_back(std::hypot(b->x - ex, b->y - ey) / 0.2);
            shortest = std::min(shortest, times.back());
        }
        for (size_t i = 0; i < self->birds.size(); ++i) {
            auto& b = self->birds[i];
            // Farther birds also start later, by their extra time over the nearest, so they enter
            // one after another. For times of 500 and 800 ms the delays are 0 and 300, and the
            // arrivals 500 and 1100.
            rt().tweens().to(b, {.to = {{Prop::X, ex},
                                        {Prop::Y, ey},
                                        {Prop::XScale, b->xScale * 0.1},
                                        {Prop::YScale, b->yScale * 0.1},
                                        {Prop::Alpha, 0.5}},
                                 .time = times[i],
                                 .delay = times[i] - shortest,
                                 .easing = engine::easing::inQuad,
                                 .tag = "tran1",
                                 .onComplete = [](engine::DisplayObject& o) { o.alpha = 0; }});
        }
    }));
}

// Does nothing once the level is won. Input ends at once, while the fail sound and the box wait
// 1.2 s.
void FlightGame::gameover() {
    if (isComplete) return;
    isGameover = true;
    inputStop();
    AdsManager::show();
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    timers.set("delayGameover", rt().timers().performWithDelay(1200, [weak] {
        auto self = weak.lock();
        if (!self) return;
        game::global().timer.add(libAudio::decreaseVolume(1, 0.5));
        playOn("fail", 3);
        self->boxGameover->show();
    }));
}

// The key's effect depends on what is open: the game over box leads to the menu, no popup leads to
// a pause, and the pause box resumes.
void FlightGame::backPressed(engine::Event&) {
    auto& st = game::global();
    if (st.isShowPopup && boxGameover->isShow) {
        // Further presses during the fade are swallowed, so the change to the menu is started only
        // once.
        if (leftToMenu) return;
        leftToMenu = true;
        engine::screenEffects(rt()).fadeOut([] { rt().scenes().gotoScene("scripts.menu", {}); });
    } else if (!st.isShowPopup && !boxPause->isShow) {
        // The button is off before run(), during a revival and after the end, and the key obeys
        // the same limits.
        if (btnPause->isEnabled) pause();
    } else if (st.isShowPopup && boxPause->isShow) {
        resume();
    }
}

} // namespace Game
