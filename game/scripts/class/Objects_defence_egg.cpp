// What the birds guard: three straws, eggs or young birds around the nest, or the mate alone. Each
// glows, pulses, is carried off or home, breaks or dies under a stone, and is lost at a wall.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "libraries/particleDesigner/particleDesigner.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects_defence.h"
#include "scripts/class/global.h"

namespace Objects {
namespace {

using engine::Prop;

// Takes frame numbers counted from 1 and lowers each by one for the engine, so 62 becomes 61, the
// last frame of a 62-frame sheet. S::range below is given its first frame counted from 0, so the
// two ways of numbering must not be mixed.
engine::SpriteSequence listed(std::string name, const engine::SheetPtr& sheet, std::vector<int> frames,
                              double time, int loops) {
    for (auto& f : frames)
        --f;
    return engine::SpriteSequence{std::move(name), sheet, std::move(frames), time, loops};
}

// What a type needs to be built: its sequences, and the gravity scale its body gets. A young bird
// falls at 0.1 where the others fall at 0.3.
struct Kind {
    std::vector<engine::SpriteSequence> sequences;
    double gravity = 0.3;
};

// A type that matches none of the three tests gets the egg's pictures. It still keeps its own type
// name, so the stone test for "egg" in contact() will not break it.
Kind kindOf(const std::string& type) {
    using S = engine::SpriteSequence;
    const std::string dir = "images/sheetcharacter/";
    if (type == "bird") {
        auto sheet = engine::ImageSheet::grid(dir + "bird_baby_sheet.png", 80, 80, 62, 80 * 11, 80 * 6);
        return {{S::range("stand", sheet, 21, 20, 1400, 0),
                 listed("fly", sheet, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 9, 8, 7, 6, 12, 13, 14, 15},
                        800, 0),
                 listed("kidnap", sheet, {16, 17, 18, 19, 20, 21, 20, 19, 18, 17}, 600, 0),
                 S::range("move", sheet, 41, 20, 1000, 0), listed("die", sheet, {62}, 1200, 0),
                 hairSequence(newHairSheet())},
                0.1};
    }
    if (type == "straw") {
        auto sheet = engine::ImageSheet::grid(dir + "straw.png", 77, 64, 1, 77, 64);
        return {{listed("normal", sheet, {1}, 0, 1)}, 0.3};
    }
    if (type == "female") {
        auto sheet = engine::ImageSheet::grid(dir + "bird_female_sheet.png", 189, 179, 32, 189 * 8, 179 * 4);
        return {{S::range("stand", sheet, 12, 20, 1400, 0), listed("die", sheet, {12}, 0, 1),
                 hairSequence(newHairSheet())},
                0.3};
    }
    auto sheet = engine::ImageSheet::grid(dir + "egg_sheet.png", 90, 90, 19, 90 * 5, 90 * 4);
    return {{listed("normal", sheet, {1}, 0, 1), S::range("break", sheet, 1, 18, 500, 1)}, 0.3};
}

// A pause of the object's own that animates nothing ("tran1", so a level's pause holds it).
void wait(ProtectedObject& o, double ms, std::function<void()> then) {
    // The pause is a tween on the object itself, so removing or pausing the object's transitions
    // also removes or pauses it. stop(), beingDrag(), unDrag() and walk() count on that to cancel
    // a pending step.
    rt().tweens().to(
        o.scope(), o.shared_from_this(),
        {.to = {}, .time = ms, .tag = "tran1", .onComplete = [then](engine::DisplayObject&) { then(); }});
}

} // namespace

ProtectedObjectPtr newEgg(DefenceHost& level, const levelData::Protect& protect, int index) {
    auto o = std::make_shared<ProtectedObject>();
    o->level = &level;
    o->protect = protect;
    // The missing type is filled in on the object's own copy of the record before o->type is read
    // from it, so the dereference below has a value.
    if (!o->protect.type) o->protect.type = "egg";
    o->type = *o->protect.type;
    o->index = index;
    level.physicsGroup()->insert(o);
    // The glow is optional: without a readable parameter object, or without an emitter made from
    // it, the object is built all the same.
    if (auto params = particleDesigner::loadParams("particle/ef_light.json"); params.is_object()) {
        params["startColorRed"] = 1, params["startColorGreen"] = 1, params["startColorBlue"] = 0;
        o->emitter = particleDesigner::newEmitter(params);
        if (o->emitter) o->insert(o->emitter);
    }
    Kind kind = kindOf(o->type);
    // The names must be collected before the sequences are moved into the sprite. setSequence()
    // checks against this set, which lets shared code ask for a sequence that some types do not
    // have.
    for (const auto& seq : kind.sequences)
        o->sequenceNames_.insert(seq.name);
    o->sprite = newSprite(std::move(kind.sequences));
    o->object = o->sprite;
    o->insert(o->sprite);
    // The blood picture starts transparent; begingEat() shows it and its timer hides it again.
    if (o->isMate()) {
        o->effectBlood = newSprite(bloodSequences(newBloodSheet()));
        o->effectBlood->anchorX = 0.25, o->effectBlood->anchorY = 0.42;
        o->effectBlood->alpha = 0;
        o->insert(o->effectBlood);
    }
    libPhysics::Fixture f;
    f.radius = o->radius;
    f.bounce = 0, f.friction = 1;
    // Without an "egg" entry in the filter table the fixture keeps its default filter, and the
    // body is still made.
    if (auto it = filter2().find("egg"); it != filter2().end()) f.filter = it->second.filter();
    if (auto body = physicsWorld().addBody(o, engine::physics::BodyType::Dynamic, {f})) {
        body->setFixedRotation(true);
        body->setGravityScale(kind.gravity);
    }
    return o;
}

void ProtectedObject::setSequence(const std::string& name, std::function<void(engine::Event&)> onComplete) {
    // A request that comes after the sprite has gone, or for a name this type lacks, is dropped
    // together with its onComplete. Code that removes the object from that callback therefore has
    // to name a sequence the type owns.
    if (!sprite || !sprite->isLive()) return;
    if (sequenceNames_.count(name)) Objects::setSequence(*sprite, name, std::move(onComplete));
}

void ProtectedObject::start() {
    isCollide = true;
    isEnded = false;
    // The stored ids keep a second start() from adding the listeners twice. stop() sets them back
    // to 0, so a later start() can listen again.
    if (!contactId_)
        contactId_ = addEventListener("collision", [this](engine::Event& e) {
            contact(e);
            return false;
        });
    if (!preId_)
        preId_ = addEventListener("preCollision", [this](engine::Event& e) {
            // A held object passes through rock; once let go it lands on what it meets.
            auto other = e.other.lock();
            if (other && other->name == "obstructions" && isDrag) physicsWorld().disableContact();
            return false;
        });
    // The random wait of up to a second keeps several birds from animating in step. For the mate
    // the wander call returns at once.
    if (isBird() || isMate())
        wait(*this, wholeBetween(0, 1000), [this] {
            setSequence("stand");
            moveRandom();
        });
    // The pulse scales the sprite inside the object, which leaves the object's own xScale free for
    // walk() to turn it left or right.
    if (sprite)
        rt().tweens().to(scope(), sprite,
                         {.to = {{Prop::XScale, 1.1}, {Prop::YScale, 1.1}},
                          .time = 250,
                          .iterations = 0,
                          .continuousLoop = true,
                          .tag = "tran1"});
}

// Ends everything start() and the wandering set going: the pulse, a hop, waits, walks, timers and
// both listeners. The hop and the pulse run on the sprite and the walk on the object, so each has
// to be removed separately.
void ProtectedObject::stop() {
    if (sprite) libFunction::removeTransition(sprite.get());
    libFunction::removeTransition(tweenJump);
    tweenJump.reset();
    libFunction::removeTransition(this);
    isCollide = false;
    if (contactId_) removeEventListener("collision", contactId_);
    if (preId_) removeEventListener("preCollision", preId_);
    contactId_ = preId_ = 0;
    timers = libFunction::removeArrayTimer(timers);
    rotation = 0;
    // A bird stopped while being carried off goes back to its ordinary wing beat.
    if (isBird() && sprite && sprite->sequence() == "kidnap") setSequence("fly");
}

void ProtectedObject::pause() {
    libFunction::pauseArrayTimer(timers);
    libFunction::pauseTransition(this);
    libFunction::pauseTransition(tweenJump);
    if (sprite) {
        libFunction::pauseTransition(sprite.get());
        sprite->pause();
    }
    if (effectBlood) effectBlood->pause();
}

void ProtectedObject::resume() {
    libFunction::resumeArrayTimer(timers);
    libFunction::resumeTransition(this);
    libFunction::resumeTransition(tweenJump);
    if (sprite) {
        libFunction::resumeTransition(sprite.get());
        sprite->play();
    }
    // Alpha 1 means a peck is still showing, so blood that is already hidden is not set playing
    // again.
    if (effectBlood && effectBlood->alpha == 1) effectBlood->play();
}

// Stops the object before telling the level to clear its slot. The picture stays, so the caller
// decides whether to remove it at once or after an animation.
void ProtectedObject::lose() {
    stop();
    if (level) level->clearEgg(index);
}

void ProtectedObject::contact(engine::Event& e) {
    auto other = e.other.lock();
    if (!other) return;
    // The end of a contact is handled before the contactCounts() filter, so leaving the floor or a
    // rock is noted whatever that filter says. isEnded then means the object has left what it
    // rested on.
    if (e.phase == "ended") {
        if (other->name == "ground" || other->name == "obstructions") isEnded = true;
        return;
    }
    if (!contactCounts(Listener::Protected, *this, e)) return;
    const std::string& kind = other->name;
    if (kind == "boot" || kind == "luoi") {
        auto boot = std::dynamic_pointer_cast<DefencePredator>(other);
        if (isMate()) {
            if (kind == "boot" && boot) boot->eat(*this);
        } else if (boot) {
            boot->drag(*this);
        }
    } else if (kind == "ground") {
        // A bird let go in the air still has isDrag set and shows "fly". Touching the ground is
        // what makes it stand and wander again.
        if (isDrag && isBird() && sprite && sprite->sequence() != "stand") {
            setSequence("stand");
            moveRandom();
        }
        isDrag = isEnded = false;
    } else if (kind == "obstructions") {
        // While isDrag2 is set the object is still in the carrier's hold, so brushing a rock does
        // not count as landing.
        if (!isDrag2) isDrag = isEnded = false;
    } else if (kind == "wall") {
        lose();
        removeSelf();
    } else if (kind == "stone" && !isDrag) {
        // An object that is carried, or still falling after being let go, has isDrag set and is
        // not hurt by stones.
        auto stone = std::dynamic_pointer_cast<FallingStone>(other);
        if (isBird()) {
            lose();
            setSequence("die");
            if (stone) stone->broken();
            // This wait must start after lose(), because stop() inside it removes the object's
            // transitions and would cancel the wait. The bird shows "die" for 80 ms, then the
            // explosion, and is removed when that ends.
            wait(*this, 80, [this] { setSequence("explosion", [this](engine::Event&) { removeSelf(); }); });
        } else if (type == "egg") {
            lose();
            if (stone) stone->broken();
            setSequence("break", [this](engine::Event&) { removeSelf(); });
        }
    }
}

void ProtectedObject::beingDrag() {
    timers.set("delayJump", libFunction::removeTimer(timers.get("delayJump")));
    libFunction::removeTransition(tweenJump);
    tweenJump.reset();
    libFunction::removeTransition(this);
    // isDrag covers being held and the fall that follows, while isDrag2 covers the hold alone and
    // is cleared at the end of unDrag().
    isDrag = isDrag2 = true;
    if (isBird()) {
        if (sprite && sprite->sequence() != "stand") setSequence("stand");
        playEffect("babybird_1");
    }
    if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, 0);
}

void ProtectedObject::unDrag() {
    timers.set("delayJump", libFunction::removeTimer(timers.get("delayJump")));
    libFunction::removeTransition(tweenJump);
    tweenJump.reset();
    libFunction::removeTransition(this);
    // Let go while resting on something, the object is free at once and a bird starts wandering
    // again. Let go in the air, it keeps isDrag until contact() reports a landing.
    if (!isEnded) {
        isDrag = false;
        if (isBird()) {
            setSequence("stand");
            moveRandom();
        }
    } else if (isBird()) {
        setSequence("fly");
    }
    // Turns the bird upright after 5 ms. It has to come after the removal of transitions above,
    // which would otherwise take it away too.
    if (isBird())
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::Rotation, 0}}, .time = 0, .delay = 5, .tag = "tran1"});
    isDrag2 = false;
}

// One peck. It returns true just for the peck that takes the last point: with hp 2 the first call
// leaves 1 and returns false, and the next leaves 0, ends the game and returns true. Calls made
// while isEat is set, or on an object without hp, change nothing.
bool ProtectedObject::begingEat() {
    if (!hp || isEat) return false;
    isEat = true;
    timers.set("stopBlood", libFunction::removeTimer(timers.get("stopBlood")));
    *hp -= 1;
    if (level) level->setHp(*hp);
    setSequence("die");
    if (effectBlood) {
        effectBlood->alpha = 1;
        Objects::setSequence(*effectBlood, "red");
    }
    playEffect("beging_peck");
    timers.set("stopBlood", rt().timers().performWithDelay(scope(), 350, [this] {
        if (effectBlood) {
            effectBlood->pause();
            effectBlood->alpha = 0;
        }
        setSequence("stand");
        isEat = false;
    }));
    if (*hp > 0) return false;
    // lose() clears the timers, including the stopBlood one set just above. Without that, the
    // timer would put "stand" over the explosion after 350 ms. isEat stays set, so no further peck
    // counts.
    lose();
    setSequence("explosion", [this](engine::Event&) { removeSelf(); });
    if (level) level->gameover(false);
    return true;
}

void ProtectedObject::moveRandom() {
    if (!isBird() || !protect.isMove) return;
    waitThenWander(2000);
}

void ProtectedObject::waitThenWander(double ms) {
    wait(*this, ms, [this] {
        // About half the tries end in another two-second wait, and so does a try made while the
        // bird is held.
        if (isDrag || wholeBetween(1, 2) == 1) return waitThenWander(2000);
        if (isCollide) walk();
    });
}

// Picks a target up to 100 px beyond either side of the view and walks there at 0.02 px/ms. With a
// shown width of 80 and a view of 1000 the target lies between -140 and 1140; going from 200 to
// 700 takes 500 / 0.02 = 25000 ms.
void ProtectedObject::walk() {
    libFunction::removeTransition(this);
    double w = sprite ? sprite->width() * std::abs(sprite->xScale) : 80;
    double W = level ? level->viewContentWidth() : 0;
    double to = wholeBetween(int(std::lround(-(w / 2) - 100)), int(std::lround(W + w / 2 + 100)));
    signDirection = to < x ? -1 : 1;
    double time = std::abs(to - x) / 0.02;
    // Turning, the "move" sequence and the first hop are left to onStart, so the bird keeps
    // standing through the delay of 3 to 8 seconds.
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::X, to}},
                      .time = time,
                      .delay = double(wholeBetween(3000, 8000)),
                      .tag = "tran1",
                      .onStart =
                          [this](engine::DisplayObject&) {
                              xScale = dxScale * signDirection;
                              setSequence("move");
                              scheduleHop();
                          },
                      .onComplete =
                          [this](engine::DisplayObject&) {
                              timers.set("delayJump", libFunction::removeTimer(timers.get("delayJump")));
                              libFunction::removeTransition(tweenJump);
                              tweenJump.reset();
                              setSequence("stand");
                              waitThenWander(2000);
                          }});
}

void ProtectedObject::scheduleHop() {
    timers.set("delayJump", rt().timers().performWithDelay(scope(), wholeBetween(1000, 4000), [this] {
        // A bird that is off the ground does not hop; it draws a new wait and tries again.
        if (isEnded) return scheduleHop();
        // The hop moves the picture, so the walk's tween of the object's x goes on beneath it.
        auto s = sprite;
        if (!s) return;
        setSequence("fly");
        tweenJump = rt().tweens().to(scope(), s,
                                     {.to = {{Prop::Y, -20}},
                                      .time = 400,
                                      .tag = "tran1",
                                      .onComplete = [this](engine::DisplayObject&) {
                                          // The handle is replaced by that of the way down, so
                                          // stop(), pause() and beingDrag() act on the half that
                                          // is running. A whole hop takes 400 + 200 + 400 = 1000
                                          // ms, and then the next one is scheduled.
                                          tweenJump =
                                              rt().tweens().to(scope(), sprite,
                                                               {.to = {{Prop::Y, 0}},
                                                                .time = 400,
                                                                .delay = 200,
                                                                .tag = "tran1",
                                                                .onComplete = [this](engine::DisplayObject&) {
                                                                    setSequence("move");
                                                                    scheduleHop();
                                                                }});
                                      }});
    }));
}

} // namespace Objects
