// The arena's predators: built from a wave entry and the catalogue record, they enter from a spawn
// point, hunt the nearest free guarded object, carry it off, and fall to the birds' pecks.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/tween/easing.h"
#include "libraries/eachframe/eachframe.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects_defence.h"
#include "scripts/class/global.h"

namespace Objects {
namespace {

using engine::Prop;
using engine::physics::BodyType;

constexpr int kSoundMin = 4000, kSoundMax = 8000; // a move sound every 4 to 8 s
constexpr double kGroundPad = 80;                 // the ground line lies this far above the bottom

// The values match the type number in a catalogue record. newBoot2() accepts a number from Zuve to
// Spider and turns anything else into Cat, so a new kind must keep the run unbroken and that check
// in step.
enum Kind { Zuve = 1, Snake, Mouse, Gecko, Scorpion, Cat, Spider };

// kTongueW is used three times over: as the width of the tongue's clip, as the width of the sensor
// box and as the cap on how far lick() sends the tongue. Changing it moves all three together.
constexpr double kTongueW = 166, kTongueH = 8, kSilkW = 200, kSilkH = 50, kSilkTipW = 34;

class Predator;

// The Gecko's tongue sensor: an invisible box in front of its mouth. What it touches, the Gecko
// takes with its tongue; the birds know nothing of it (it is no "boot").
class TongueSensor : public DefencePredator {
  public:
    TongueSensor() { name = "luoi"; }
    // Weak, because the Gecko owns its sensor through boxColliderLuoi; an owning pointer back
    // would keep both alive for good.
    std::weak_ptr<Predator> gecko;
    bool setHP(int, int) override { return false; }
    void drag(ProtectedObject& o) override;
};

// Four values say what it may do. isCollide lets it be hit or take something, isDrag marks it busy
// (entering, carrying or stunned), isEat marks it at the mate, and numAttack is 1 between a strike
// and moveAfterAttack(). The methods test these before they start and cancel whatever ran before,
// so a new behaviour must do both.
class Predator : public DefencePredator {
  public:
    // Not owned and used without a null check, so the host has to outlive the predator.
    DefenceHost* level = nullptr;
    DataObjects::BootRecord record;
    // A copy of the wave entry. Its quantity counts this predator too: replace() lowers it by one
    // for the successor.
    levelData::WaveEntry data;
    int kind = Cat, index = 1, hp = 10, hpDefault = 10, numAttack = 0;
    // Speed is in px per ms: newBoot2() divides the catalogue figure by 100, so 15 becomes 0.15.
    double speed = 0.15, _yShape = 0;
    bool isDrag = false, isEat = false, overhead = false;
    SpritePtr sprite;
    engine::ObjectPtr dizzy;
    std::shared_ptr<engine::Rect> thread; // the Spider's, reaching up
    // The Gecko's tongue or the Spider's silk: a group holding a clip, and what slides in it from
    // its drawn-in position (unseen) to its shot-out one (wholly seen).
    engine::GroupPtr groupDayKeo;
    std::shared_ptr<engine::Container> clipDayKeo;
    engine::ObjectPtr dayKeo;
    // Both are x positions of dayKeo inside its clip. The tongue's are fixed when built, while the
    // silk's are set again by setWidth() before a shot.
    double drawnIn = 0, shotOut = 0;
    std::shared_ptr<TongueSensor> boxColliderLuoi;
    game::EachFrameListener follow_;
    engine::ObjectPtr mound; // the Mouse's
    double moundRest = 0;
    engine::GroupPtr groupBlood;
    engine::ObjectPtr barRed;
    // Weak, since the held object can be removed by others while it is carried. The steps that use
    // it lock it and test isGone() first, and most of them fall back on letGoAndEnter().
    std::weak_ptr<ProtectedObject> objEgg;
    // Arena measures, fixed when built.
    double sideLeft = -200, sideRight = 0, bandLeft = 0, bandRight = 0, flyTop = 0, flyBottom = 0, ground = 0;
    double viewW = 0, viewH = 0;

    std::shared_ptr<Predator> self() { return std::static_pointer_cast<Predator>(shared_from_this()); }

    // With no sprite there is no animation to wait for, so the callback runs at once; a bite by a
    // plain box still reaches its result that way.
    void setSequence(const std::string& name, std::function<void()> done = {}) {
        if (!sprite) {
            if (done) done();
            return;
        }
        if (done)
            Objects::setSequence(*sprite, name, [done](engine::Event&) { done(); });
        else
            Objects::setSequence(*sprite, name);
    }
    bool playing(const std::string& name) const { return sprite && sprite->sequence() == name; }

    // This reaches the tweens on the predator itself and no others. Those on the sprite, the
    // mound, the tongue or silk and the held object have to be cancelled on their own.
    void cancelOwn() { libFunction::removeTransition(this); }
    void cancelTimer(const std::string& name) {
        timers.set(name, libFunction::removeTimer(timers.get(name)));
    }
    // One timer per name: arming a name again drops the earlier one. swallow() relies on this to
    // run its stages under a single name, so that one cancelTimer("swallow") stops it at whichever
    // stage it has reached. An iteration count of 0 repeats until cancelled.
    void later(const std::string& name, double ms, std::function<void()> fn, int iterations = 1) {
        cancelTimer(name);
        timers.set(name, rt().timers().performWithDelay(scope(), ms, std::move(fn), iterations));
    }

    // signDefault is the way the picture is drawn. A picture drawn facing left (-1) that must look
    // left (-1) gets 1, so it is not mirrored. The bar and the stars take the same sign as their
    // parent, and the two mirrorings cancel out. A goal level with x counts as to the right.
    void face(double px) {
        if (kind != Spider) {
            signDirection = px < x ? -1 : 1;
            xScale = dxScale * signDirection * signDefault;
            if (groupBlood) groupBlood->xScale = signDirection * signDefault;
            if (dizzy) dizzy->xScale = signDirection * signDefault;
        }
        // The body is rebuilt a moment later, at the new facing; an earlier rebuild is dropped.
        later("addBody", 1, [this] { addBody(); });
    }
    // The body is built from the current scales, so a turn needs a new one, and the old one is
    // removed first. As a sensor it reports contacts without being pushed, and with no gravity its
    // place is left to the tweens.
    void addBody() {
        if (auto old = engine::physics::World::bodyOf(*this)) old->remove();
        addRecordBody(shared_from_this(), BodyType::Dynamic, record.physicsData, xScale, yScale);
        if (auto body = engine::physics::World::bodyOf(*this)) {
            body->setSensor(true);
            body->setGravityScale(0);
        }
    }
    // The tongue sensor has a body of its own and has to change type along with the Gecko's.
    void bodyType(BodyType t) {
        if (auto body = engine::physics::World::bodyOf(*this)) body->setType(t);
        if (boxColliderLuoi)
            if (auto body = engine::physics::World::bodyOf(*boxColliderLuoi)) body->setType(t);
    }

    // A straight move to a point at the predator's speed times f.
    void travel(double tx, double ty, double f, double delay, std::function<void()> done) {
        // Dropping the earlier tweens first leaves one goal at a time. The time is distance over
        // speed: 300 px at 0.15 with f = 1 takes 2000 ms. newBoot2() keeps speed above zero, so
        // the division holds.
        cancelOwn();
        double d = std::hypot(tx - x, ty - y);
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::X, tx}, {Prop::Y, ty}},
                          .time = d / (speed * f),
                          .delay = delay,
                          .tag = "tran1",
                          .onComplete = [done](engine::DisplayObject&) {
                              if (done) done();
                          }});
    }

    // The Snake measures its reach by the drawn width rather than by the body's; without a sprite
    // the body width has to do.
    double displayWidth() const { return sprite ? sprite->width() * std::abs(sprite->xScale) : _widthShape; }
    double bandX() const { return wholeBetween(int(std::lround(bandLeft)), int(std::lround(bandRight))); }

    // A fixed value in the wave entry wins, then a range or a side, then chance. Overhead kinds
    // start 200 px above the arena, except that a Zuve with no given place comes from above half
    // the time and otherwise from one side, somewhere in the upper half or higher.
    void setRandomPosition() {
        const auto& pos = data.position;
        double px = 0, py = -200;
        if (overhead) {
            if (pos.value)
                px = *pos.value;
            else if (pos.range)
                px = wholeBetween(int(std::lround(pos.range->first)), int(std::lround(pos.range->second)));
            else if (kind == Spider)
                px = wholeBetween(200, int(std::lround(viewW - 200)));
            else if (wholeBetween(1, 2) == 1)
                px = wholeBetween(-200, int(std::lround(viewW + 200)));
            else
                px = wholeBetween(1, 2) == 1 ? sideLeft : sideRight,
                py = wholeBetween(-200, int(std::lround(viewH / 2)));
        } else {
            py = ground;
            if (pos.value)
                px = *pos.value;
            else if (pos.side)
                px = *pos.side == "right" ? sideRight : sideLeft;
            else
                px = wholeBetween(1, 2) == 1 ? sideLeft : sideRight;
        }
        // The spawn point is kept in dx and dy because it is also the way out: hang() measures its
        // descent from it, carryOff() returns to it and an escaping predator flees to it.
        dx = px, dy = py;
        x = px, y = py;
        face(px);
    }

    // Nearness is measured along x alone, so an object's height does not matter. Empty slots and
    // objects that are gone, held or not collidable are passed over; on a tie the earlier one in
    // the list wins, and the result is null when none is free.
    ProtectedObjectPtr nearestFree() const {
        ProtectedObjectPtr best;
        double bestD = 1e18;
        for (const auto& o : level->eggList()) {
            if (!o || o->isGone() || o->isDrag || !o->isCollide) continue;
            double d = std::abs(x - o->x);
            if (d < bestD) bestD = d, best = o;
        }
        return best;
    }

    // The caller's wait comes first, then the entry's range, then its fixed delay, then a random 0
    // to 5000 ms. replace() clears both delays in the successor's entry, so a successor gets that
    // random wait.
    double entryWait(std::optional<double> wait) const {
        if (wait) return *wait;
        if (data.delayRange)
            return wholeBetween(int(std::lround(data.delayRange->first)),
                                int(std::lround(data.delayRange->second)));
        if (data.delay) return *data.delay;
        return wholeBetween(0, 5000);
    }

    // Callers must have isCollide set, or nothing happens. It is cleared at once, so a second call
    // during the wait is ignored and the waiting predator cannot be hit. isDrag stays set until
    // move(), which keeps it from stealing on the way in.
    void enter(std::optional<double> wait) {
        if (!isCollide) return;
        isDrag = true;
        isCollide = false;
        cancelOwn();
        setRandomPosition();
        setSequence("move");
        if (!overhead) bodyType(BodyType::Kinematic);
        later("delayEntry", entryWait(wait), [this] {
            if (overhead) return move();
            if (kind == Mouse) return burrow();
            // From here the walker can be struck, though isDrag still stops it from taking
            // anything until move() runs.
            isCollide = true;
            // Coming from the right half it heads for the right end of the band, otherwise for the
            // left, stopping half a body inside. The next lines then shift the goal by the body's
            // offset, so that the body and not the picture's centre ends up there.
            double gx = x > viewW / 2 ? bandRight - _widthShape / 2 : bandLeft + _widthShape / 2;
            face(gx);
            gx -= _xShape * signDirection;
            travel(gx, ground, 1, 0, [this] { move(); });
        });
    }

    // The Mouse travels under ground, its molehill bobbing, and comes up beside the nearest object.
    void burrow() {
        // The picture is pushed down by half a frame and hidden; the tween at the end of the trip
        // lifts it back to y = 0, which is what makes the Mouse climb out.
        double frameH = sprite ? sprite->height() : _heightShape;
        mound->isVisible = true;
        mound->alpha = 1;
        mound->y = moundRest;
        groupBlood->isVisible = false;
        object->isVisible = false;
        if (sprite) sprite->y = frameH / 2, sprite->pause();
        face(viewW / 2);
        // The direction is read after face() and places the goal on the near side of the object.
        int s = signDirection;
        double gx = viewW / 2;
        // The two bodies should just touch. With the object at 500, widths of 60 and 80, no offset
        // and the Mouse facing right, it comes up at 500 - (30 + 40) = 430. The goal is fixed now;
        // if the object is taken meanwhile, move() looks for another.
        if (auto o = nearestFree()) gx = o->x - (o->_widthShape / 2 + _widthShape / 2 - _xShape) * s;
        // This bobbing has no end of its own. The arrival callback must remove it, or it would
        // fight the tween that sinks the mound.
        rt().tweens().to(scope(), mound,
                         {.to = {{Prop::Y, moundRest + 5}},
                          .time = 200,
                          .iterations = 0,
                          .continuousLoop = true,
                          .tag = "tran1"});
        travel(gx, ground, 1, 0, [this, frameH] {
            libFunction::removeTransition(mound.get());
            object->isVisible = true;
            if (sprite) sprite->play();
            rt().tweens().to(scope(), mound,
                             {.to = {{Prop::Alpha, 0}, {Prop::Y, moundRest + mound->height() / 2}},
                              .time = 200,
                              .delay = 100,
                              .tag = "tran1"});
            // isCollide has been off since enter(), and move() turns it on, so the Mouse can be
            // neither struck nor steal until it is fully out.
            rt().tweens().to(scope(), object,
                             {.to = {{Prop::Y, 0}},
                              .time = 500,
                              .tag = "tran1",
                              .onComplete = [this](engine::DisplayObject&) {
                                  mound->isVisible = false;
                                  groupBlood->isVisible = true;
                                  move();
                              }});
            (void)frameH;
        });
    }

    // The timer arms itself again after each turn, even while the level is over and the sound is
    // skipped. beingAttack() cancels it, and the next move() starts it afresh.
    void armMoveSound() {
        cancelTimer("audioMove");
        if (record.nameObj == "dino") return;
        later("audioMove", wholeBetween(kSoundMin, kSoundMax), [this] {
            if (!level->over() && !record.audioName.empty()) playObjectSound(*this, record.audioName[0]);
            armMoveSound();
        });
    }

    // The common way back to hunting, after the entry, a meal, a stun or an ended bite. It clears
    // the busy flag and hides the stars.
    void move() {
        isDrag = false;
        bodyType(BodyType::Dynamic);
        if (dizzy) dizzy->isVisible = false;
        if (!playing("move")) setSequence("move");
        // The Spider leaves before isCollide is set: hang() sets it once the descent is over.
        if (kind == Spider) return hang();
        armMoveSound();
        isCollide = true;
        leg(1);
    }

    // The Spider lets itself down on its thread, waits, and shoots its silk at what lies near; with
    // nothing near it climbs back and comes down elsewhere.
    void hang() {
        if (!record.audioName.empty()) playObjectSound(*this, record.audioName[0]);
        cancelOwn();
        // A struck Spider can come back here with its silk half out, so the silk is stopped and
        // drawn in before it hunts again.
        if (dayKeo) cancelDayKeo(), dayKeo->x = drawnIn;
        // The goal is measured from the spawn point and not from where it hangs. From y = -200 in
        // a 750 px high arena it comes down to -200 + 300 = 100, and a stunned Spider already
        // there stays put.
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::Y, dy + viewH / 2.5}},
                          .time = 350,
                          .tag = "tran1",
                          .onComplete = [this](engine::DisplayObject&) {
                              isCollide = true;
                              later("hunt", 2000, [this] {
                                  auto o = nearestFree();
                                  // Near means within a third of the screen's width along x.
                                  // Otherwise it waits another 1 to 4 s, climbs to its spawn point
                                  // and enters again at a new one.
                                  if (o && std::abs(o->x - x) <= game::screen().W / 3) return shootSilk(o);
                                  later("hunt", wholeBetween(1000, 4000),
                                        [this] { travel(dx, dy, 1, 0, [this] { enter(500.0); }); });
                              });
                          }});
    }

    // isDrag and numAttack are tested again here because the shot comes from a timer, set while
    // the Spider was still free.
    void shootSilk(const ProtectedObjectPtr& o) {
        if (o->isGone() || o->isDrag || numAttack != 0 || isDrag) return;
        cancelOwn();
        isDrag = true;
        objEgg = o;
        o->beingDrag();
        if (dizzy) dizzy->isVisible = false;
        setSequence("kidnap");
        // From its lower edge A (it never turns) to the object, the silk as long as that.
        double ax = x, ay = y + _heightShape / 2;
        double dist = std::hypot(o->x - ax, o->y - ay);
        // In degrees, with y growing downwards: 0 points right and 90 straight down.
        double angle = std::atan2(o->y - ay, o->x - ax) * 180 / M_PI;
        // The silk stops half an object short of its centre. At a distance of 400 with an object
        // 80 high, the reach is 360. The floor of 1 keeps the sliding time above zero when the
        // object is very close.
        double reach = std::max(1.0, dist - o->_heightShape / 2);
        cancelDayKeo();
        // setWidth() also resets drawnIn, so it must come before the lines that place and slide
        // the silk.
        setWidth(dist);
        clipDayKeo->rotation = angle;
        dayKeo->x = drawnIn;
        groupDayKeo->isVisible = true;
        groupDayKeo->alpha = 1;
        // It waits 600 ms while the first animation plays, then covers 1 px per ms: a reach of 360
        // takes 360 ms. The second callback changes the animation when the silk starts out.
        slide(
            drawnIn + reach, reach, 600, [this, angle, reach] { reel(angle, reach); },
            [this] { setSequence("bring"); });
    }

    // The silk turns back to straight down as it draws in, the object riding its tip every frame.
    void reel(double angle, double reach) {
        auto o = objEgg.lock();
        if (!o || o->isGone()) return letGoAndEnter();
        o->setSequence("kidnap");
        // The object is turned to hang along the silk; at 90, straight down, its rotation is 0.
        o->rotation = angle - 90;
        // Drawing in goes at 0.12 px per ms, so a reach of 360 takes 3000 ms. Turning the clip and
        // sliding the silk share this time and end together.
        double time = reach / 0.12;
        rt().tweens().to(scope(), clipDayKeo, {.to = {{Prop::Rotation, 90}}, .time = time, .tag = "tran1"});
        slide(drawnIn + o->_heightShape / 2, time, 0, [this] {
            // The following timer has to stop first, or it would go on overwriting the position
            // that carryOff() and carryTo() animate.
            cancelTimer("moveObjEgg");
            if (auto egg = objEgg.lock(); egg && !egg->isGone()) {
                egg->x = x, egg->y = y + _heightShape / 2 + egg->_heightShape / 2;
                egg->rotation = 0;
            }
            carryOff();
        });
        // The scene's hide cancels this with the shared list.
        later(
            "moveObjEgg", 1,
            [this] {
                auto egg = objEgg.lock();
                if (!egg || egg->isGone() || !dayKeo) return;
                // The length shot out and the clip's angle give the tip's place from the Spider's
                // lower edge. At 90 degrees and a length of 40 the object sits 40 px straight
                // below that edge, which is where the end of reel() puts an object 80 high.
                double a = clipDayKeo->rotation * M_PI / 180, len = dayKeo->x - drawnIn;
                egg->x = x + len * std::cos(a), egg->y = y + _heightShape / 2 + len * std::sin(a);
                egg->rotation = clipDayKeo->rotation - 90;
            },
            0);
        game::global().timer.add(timers.get("moveObjEgg"));
    }

    // One leg of the hunt; on arrival it starts the next, and the chain runs until some other
    // behaviour cancels the tween. Walkers head for the nearest free object. A flyer wanders and
    // dives at one leg in two by chance, but from the fourth leg on it dives for certain if an
    // object is free.
    void leg(int count) {
        double gx, gy;
        if (overhead) {
            auto o = nearestFree();
            if (o && (count > 3 || wholeBetween(1, 2) == 2)) {
                // Counting starts over with a dive, so a flyer that misses may wander again before
                // it must attack.
                count = 0;
                gx = o->x, gy = o->y - o->_heightShape / 2;
            } else {
                gx = bandX(), gy = wholeBetween(int(std::lround(flyTop)), int(std::lround(flyBottom)));
            }
        } else {
            gy = ground;
            if (auto o = nearestFree()) {
                gx = o->x;
            } else {
                // With nothing free a walker picks a spot that keeps its whole picture on the
                // ground and inside the band.
                auto [gl, gr] = level->groundEdges();
                double w = displayWidth();
                gx = wholeBetween(int(std::lround(std::max(gl + w / 2, bandLeft))),
                                  int(std::lround(std::min(gr - w / 2, bandRight))));
            }
        }
        // A goal less than 1 px away would end at once and start the next leg with no time
        // passing. The goal is drawn again up to eight times to get away from the spot.
        for (int i = 0; i < 8 && std::hypot(gx - x, gy - y) < 1; ++i)
            gx = bandX();
        face(gx);
        travel(gx, gy, 1, 0, [this, count] { leg(count + 1); });
    }

    // ---- Theft -------------------------------------------------------------------------------------

    void drag(ProtectedObject& target) override { dragWith(target, false); }
    // A theft: by contact, or with the reach flag by the Gecko's tongue sensor.
    void dragWith(ProtectedObject& target, bool reach) {
        // One theft at a time: an object already held is refused, and so is a predator that is
        // busy, struck or not collidable.
        if (target.isGone() || target.isDrag || numAttack != 0 || isDrag || !isCollide) return;
        // Only a Spider's silk takes from afar; a Spider touched by an object takes nothing.
        if (kind == Spider) return;
        auto o = std::static_pointer_cast<ProtectedObject>(target.shared_from_this());
        cancelOwn();
        isDrag = true;
        objEgg = o;
        o->beingDrag();
        if (dizzy) dizzy->isVisible = false;
        face(o->x);
        setSequence("kidnap");
        if (kind == Snake) return swallow(o);
        if (kind == Gecko) {
            // The mouth is the front edge of the body. At x = 300 facing right, with a width of
            // 100 and no offset, it is at 350; the catalogue's own shift is mirrored with the
            // facing.
            double mx = x + (_widthShape / 2 - _xShape) * signDirection;
            if (auto d = record.point_dif_drag) mx += d->first * signDirection;
            // The tongue is used when the sensor found the object; a touch by the body leaves
            // nothing to reach for.
            if (reach && dayKeo) return lick(o, mx);
            // Its body touched the object: the object slides to its mouth in 200 ms.
            o->setSequence("kidnap");
            rt().tweens().to(scope(), o,
                             {.to = {{Prop::X, mx}, {Prop::Rotation, 0}},
                              .time = 200,
                              .tag = "tran1",
                              .onComplete = [this](engine::DisplayObject&) { carryOff(); }});
            return;
        }
        auto dif = record.point_dif_drag;
        if (kind == Zuve) {
            // The flyer settles on top, its body's lower edge on the object's upper edge, unless
            // the record gives its own grip point.
            double tx = o->x, ty = o->y - o->_heightShape / 2 - _heightShape / 2;
            if (dif) tx = o->x + dif->first * signDirection, ty = o->y - o->_heightShape / 2 + dif->second;
            travel(tx, ty, 1, 0, [this] { grabbed(); });
            return;
        }
        // A walker stops on the near side of the object with the two bodies touching. The record's
        // shift moves that point back along the facing.
        double px = o->x - (o->_widthShape / 2 + _widthShape / 2 - _xShape) * signDirection, py = y;
        if (dif) px -= dif->first * signDirection, py += dif->second;
        double s = std::abs(o->x - px);
        // If that point lies more than 5 px behind it, it walks on to the matching point beyond
        // the object instead of backing up. Facing right at 500, with the object at 520 and a gap
        // of 70, the near point is 450, so the goal becomes 590. The next branch mirrors this for
        // facing left.
        if (signDirection == 1 && std::lround(px) < std::lround(x) - 5) {
            px = o->x + s;
            setSequence("move");
        } else if (signDirection == -1 && std::lround(px) > std::lround(x) + 5) {
            px = o->x - s;
            setSequence("move");
        }
        travel(px, py, 1, 0, [this] { grabbed(); });
    }

    // The tongue shoots out as far as the object at 1 px per ms, then draws it in ten times slower.
    void lick(const ProtectedObjectPtr& o, double mx) {
        double d = std::abs(mx - o->x), sd = signDefault;
        // The tongue lives inside the mirrored predator, so its direction is signDefault and not
        // signDirection. For a picture drawn facing right, drawnIn is -83 and a distance of 100
        // puts the tip at 17.
        double out = drawnIn + std::min(d, kTongueW) * sd;
        std::weak_ptr<ProtectedObject> weak = o;
        slide(out, d, 400, [this, weak, d, mx] {
            auto egg = weak.lock();
            if (!egg || egg->isGone()) return letGoAndEnter();
            egg->setSequence("kidnap");
            // The tongue and the object get the same time, so they come back together: 100 px out
            // in 100 ms takes 1000 ms on the way in. carryOff() follows when the object reaches
            // the mouth.
            slide(drawnIn, 10 * d, 0, {});
            rt().tweens().to(scope(), egg,
                             {.to = {{Prop::X, mx}},
                              .time = 10 * d,
                              .tag = "tran1",
                              .onComplete = [this](engine::DisplayObject&) { carryOff(); }});
        });
    }

    // The tongue or the silk slides in its clip; its animations are its own, cancelled with it.
    void slide(double to, double ms, double delay, std::function<void()> done,
               std::function<void()> started = {}) {
        // The target is dayKeo and not the predator, so cancelOwn() does not stop it; a change of
        // behaviour needs cancelDayKeo() as well.
        rt().tweens().to(scope(), dayKeo,
                         {.to = {{Prop::X, to}},
                          .time = ms,
                          .delay = delay,
                          .tag = "tran1",
                          .onStart =
                              [started](engine::DisplayObject&) {
                                  if (started) started();
                              },
                          .onComplete =
                              [done](engine::DisplayObject&) {
                                  if (done) done();
                              }});
    }
    // Three targets can be moving: the tongue or silk, the clip that reel() turns and the group
    // that beingAttack() fades.
    void cancelDayKeo() {
        if (!dayKeo) return;
        libFunction::removeTransition(dayKeo.get());
        if (clipDayKeo) libFunction::removeTransition(clipDayKeo.get());
        libFunction::removeTransition(groupDayKeo.get());
    }
    // The silk's length: the clip's width, the line drawn in at its near end and shot out at its far
    // end (positions from the clip's anchor, the Spider's lower edge).
    void setWidth(std::optional<double> width) {
        if (width) clipDayKeo->setWidth(*width);
        drawnIn = 0, shotOut = clipDayKeo->width();
    }

    // The Snake's front end slides over the object, eats it where it lies, and hunts on later.
    void swallow(const ProtectedObjectPtr& o) {
        std::weak_ptr<ProtectedObject> weak = o;
        // The front end stops 35 px past the object's centre. A Snake shown 200 px wide and facing
        // right ends with its own centre 65 px short of the object's.
        double tx = o->x - (displayWidth() / 2 - 35) * signDirection;
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::X, tx}},
                          .time = 200,
                          .tag = "tran1",
                          .onComplete = [this, weak](engine::DisplayObject&) {
                              // After the 200 ms slide come 500 ms of rest, 600 ms of eating and,
                              // in swallowed(), another 800 ms before it moves on. A strike during
                              // any of these stages cancels what is left.
                              later("swallow", 500, [this, weak] {
                                  setSequence("eat");
                                  later("swallow", 600, [this, weak] { swallowed(weak); });
                              });
                          }});
    }
    void swallowed(const std::weak_ptr<ProtectedObject>& weak) {
        if (auto egg = weak.lock(); egg && !egg->isGone()) {
            // The slot is cleared before the object's last 200 ms of movement, so the level no
            // longer counts on an object that is about to remove itself.
            level->clearEgg(egg->index);
            egg->stop();
            egg->setSequence("kidnap");
            rt().tweens().to(egg, {.to = {{Prop::X, egg->x - 16.0 * signDirection}, {Prop::Y, egg->y - 40}},
                                   .time = 200,
                                   .tag = "tran1",
                                   .onComplete = [](engine::DisplayObject& e) { e.removeSelf(); }});
        }
        // Nothing is held from here on, so a strike during the following pause has no object to
        // give back.
        isDrag = false;
        objEgg.reset();
        later("swallow", 800, [this] { move(); });
    }

    void grabbed() {
        auto o = objEgg.lock();
        if (!o || o->isGone()) return letGoAndEnter();
        o->setSequence("kidnap");
        carryOff();
    }

    // The held object vanished: nothing is carried, and it enters again rather than stay busy.
    void letGoAndEnter() {
        objEgg.reset();
        isDrag = false;
        // enter() turns back at once unless this is set.
        isCollide = true;
        enter(0.0);
    }

    void carryOff() {
        auto o = objEgg.lock();
        if (!o || o->isGone()) return letGoAndEnter();
        if (!playing("bring")) setSequence("bring");
        double tx = dx, ty = dy;
        // A walker whose entry names no place leaves by the side nearer to the object. The others
        // go back to where they came in.
        if (!overhead && data.position.absent()) tx = o->x > viewW / 2 ? sideRight : sideLeft;
        face(o->x);
        // The object may still be moving under the tween that brought it here, which would pull
        // against the next one.
        libFunction::removeTransition(o.get());
        std::vector<engine::TweenTarget> to{{Prop::Rotation, 0}};
        if (auto d = record.point_dif_egg)
            to.push_back({Prop::X, o->x + d->first}), to.push_back({Prop::Y, o->y + d->second});
        // The object is first set upright, and shifted to the record's holding point if there is
        // one; the carrying starts after these 200 ms.
        rt().tweens().to(
            scope(), o,
            {.to = to, .time = 200, .tag = "tran1", .onComplete = [this, tx, ty](engine::DisplayObject&) {
                 carryTo(tx, ty);
             }});
    }

    void carryTo(double tx, double ty) {
        cancelOwn();
        // The predator and the object get the same time and the same shift. They are two separate
        // tweens, and this is what keeps them together: 600 px at 0.15 takes 4000 ms for both.
        double d = std::hypot(tx - x, ty - y), t = d / speed;
        if (auto o = objEgg.lock(); o && !o->isGone()) {
            if (kind != Spider) {
                face(tx);
                // Turning round would leave the object behind its back, so it is put at the same
                // distance on the side it now faces. The Spider does not turn, and its object
                // stays below it.
                o->x = x + std::abs(x - o->x) * signDirection;
            }
            double ox = o->x - x, oy = o->y - y;
            libFunction::removeTransition(o.get());
            std::weak_ptr<ProtectedObject> weak = o;
            rt().tweens().to(scope(), o,
                             {.to = {{Prop::X, tx + ox}, {Prop::Y, ty + oy}},
                              .time = t,
                              .tag = "tran1",
                              .onComplete = [this, weak](engine::DisplayObject&) {
                                  if (auto egg = weak.lock(); egg && !egg->isGone()) {
                                      // The slot number is read while the object is still in
                                      // place, because the object is removed before the slot is
                                      // cleared.
                                      int slot = egg->index;
                                      egg->stop();
                                      egg->removeSelf();
                                      level->clearEgg(slot);
                                  }
                              }});
        }
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::X, tx}, {Prop::Y, ty}},
                          .time = t,
                          .tag = "tran1",
                          .onComplete = [this](engine::DisplayObject&) {
                              isDrag = false;
                              objEgg.reset();
                              // The theft is finished; isCollide is still set, as enter() demands,
                              // so it comes in again for the next object.
                              enter(0.0);
                          }});
    }

    void releaseHeld() {
        if (auto o = objEgg.lock(); o && !o->isGone()) {
            // The carrying tween has to go before the object is handed back, or it would still
            // drag it out of the arena and clear its slot on arrival.
            libFunction::removeTransition(o.get());
            o->unDrag();
        }
        objEgg.reset();
    }

    // ---- Biting the mate --------------------------------------------------------------------------

    void eat(ProtectedObject& mate) override {
        // A mate already eaten, or a predator that is busy or not collidable, starts nothing.
        if (mate.isGone() || mate.isEat || isEat || isDrag || !isCollide) return;
        auto m = std::static_pointer_cast<ProtectedObject>(mate.shared_from_this());
        cancelOwn();
        cancelTimer("setEat");
        isEat = true;
        if (dizzy) dizzy->isVisible = false;
        face(m->x);
        // It stops with its body touching hers. With her at 600, widths of 80 and 60, no offset
        // and facing right, it stands at 530. The Snake leans over her instead, as it does in
        // swallow().
        double bx = m->x + (_xShape - _widthShape / 2 - m->_widthShape / 2) * signDirection;
        if (kind == Snake) bx = m->x - (displayWidth() / 2 - 35) * signDirection;
        double by = overhead ? m->y - _yShape - 23 : y;
        std::weak_ptr<ProtectedObject> weak = m;
        travel(bx, by, 1, 0, [this, weak] {
            auto mm = weak.lock();
            if (!mm || mm->isGone()) return;
            bite(weak);
            // The first bite comes on arrival, and then one every 2000 ms. The repeats end when
            // bite() cancels them or when she can no longer be bitten, and in that second case it
            // goes back to hunting.
            later(
                "setEat", 2000,
                [this, weak] {
                    auto she = weak.lock();
                    if (she && !she->isGone() && !she->isEat && she->isCollide) {
                        bite(weak);
                    } else {
                        cancelTimer("setEat");
                        move();
                    }
                },
                0);
        });
    }
    void bite(std::weak_ptr<ProtectedObject> weak) {
        // The bite counts when its animation calls back, so a strike that replaces the sequence
        // first can still spare her. When begingEat() returns true there is nothing left to bite,
        // and the repeats stop.
        setSequence("bite", [this, weak] {
            auto she = weak.lock();
            if (she && !she->isGone() && she->begingEat()) cancelTimer("setEat");
        });
    }

    // ---- Fighting ----------------------------------------------------------------------------------

    void beingAttack() override {
        // A second strike is ignored until moveAfterAttack() has set numAttack back to 0.
        if (numAttack != 0 || !isCollide) return;
        setSequence("being_attack");
        if (dizzy) dizzy->isVisible = false;
        numAttack = 1;
        isDrag = isEat = false;
        if (sprite) libFunction::removeTransition(sprite.get());
        cancelOwn();
        // These are the timers that drive a behaviour; any left running would steer the predator
        // while it reels. "addBody" is left alone, so a pending rebuild still gives it its body.
        for (const char* t : {"audioMove", "setEat", "moveObjEgg", "stun", "swallow", "hunt"})
            cancelTimer(t);
        if (channel) libAudio::stopAudio(*channel);
        // What it carried goes free here, so a strike in the middle of a theft saves the object.
        releaseHeld();
        cancelDayKeo();
        // cancelDayKeo() may have stopped the tongue halfway out, so it is drawn in quickly; the
        // silk is faded out instead.
        if (kind == Gecko && dayKeo) slide(drawnIn, 100, 0, {});
        if (kind == Spider && groupDayKeo)
            rt().tweens().to(scope(), groupDayKeo, {.to = {{Prop::Alpha, 0}}, .time = 100, .tag = "tran1"});
        // The throbbing has no end of its own and can stop at any size, which is why
        // moveAfterAttack() and fall() both go through restScale().
        if (sprite)
            rt().tweens().to(
                scope(), sprite,
                {.to = {{Prop::XScale, sprite->xScale * 1.4}, {Prop::YScale, sprite->yScale * 1.4}},
                 .time = 200,
                 .iterations = 0,
                 .continuousLoop = true,
                 .tag = "tran1"});
    }

    // The change is added, so damage comes in as a negative number. The result is true when the
    // predator is down, and a call while it cannot be hit just reports that without making it fall
    // twice.
    bool setHP(int change, int direction) override {
        if (!isCollide) return hp <= 0;
        hp += change;
        if (barRed) {
            std::weak_ptr<Predator> weak = self();
            rt().tweens().to(scope(), barRed,
                             {.to = {{Prop::X, 40.0 * std::max(hp, 0) / hpDefault - 40}},
                              .time = 190,
                              .tag = "tran1",
                              .onComplete = [weak](engine::DisplayObject&) {
                                  auto p = weak.lock();
                                  if (p && p->hp <= 0 && p->groupBlood) p->groupBlood->isVisible = false;
                              }});
        }
        if (hp > 0) {
            // The cry of pain is skipped while the previous one still plays, so quick pecks do not
            // pile up sounds.
            if (record.audioName.size() > 1 && (!channelPrev || !libAudio::checkActive(*channelPrev)))
                playObjectSound(*this, record.audioName[1], false, channelPrev, true);
            return false;
        }
        // Any direction other than -1 counts as to the right.
        fall(direction == -1 ? -1 : 1);
        return true;
    }

    void restScale() {
        if (!sprite) return;
        libFunction::removeTransition(sprite.get());
        sprite->xScale = spriteScaleX, sprite->yScale = spriteScaleY;
    }
    // The sprite's scale at rest, shown size over art size, set by newBoot2(). restScale() needs
    // it, as the throbbing changes the scale itself.
    double spriteScaleX = 1, spriteScaleY = 1;

    // isCollide goes first so that no further hit or contact gets in. stop() then clears timers,
    // tweens and sound, so the last cry, the animation and the way out must all come after it.
    // replace() runs before the effects because strikeScreen() may move this predator to another
    // layer, and the successor needs the present one.
    void fall(int birdFacing) {
        isCollide = false;
        cancelTimer("moveObjEgg");
        if (dizzy) dizzy->isVisible = false;
        restScale();
        releaseHeld();
        stop();
        if (record.audioName.size() > 2) playObjectSound(*this, record.audioName[2]);
        level->predatorFell();
        replace();
        // Records not marked for death flee to their spawn point at three times their speed and
        // are removed there.
        if (!record.isDeath) {
            setSequence("escape");
            face(dx);
            travel(dx, dy, 3, 0, [this] { removeSelf(); });
            return;
        }
        setSequence("die");
        std::string effect = record.effectDeath.value_or("");
        // An unknown or empty effect becomes a plain fade, except that a Zuve draws one of three:
        // fade, blood or throw.
        if (effect != "glass_broken" && effect != "blood" && effect != "throw") {
            effect = "";
            if (kind == Zuve) {
                int r = wholeBetween(1, 3);
                effect = r == 2 ? "blood" : r == 3 ? "throw" : "";
            }
        }
        if (effect == "throw")
            throwAway(birdFacing);
        else if (effect == "glass_broken" || effect == "blood")
            strikeScreen(effect == "blood");
        else
            fadeAway();
    }

    // The wave entry works as a countdown: a quantity of 3 brings a successor with 2, then one
    // with 1, and after that the slot is emptied. newBoot2() may return null, in which case the
    // slot is emptied early.
    void replace() {
        if (data.quantity > 1) {
            auto next = data;
            --next.quantity;
            next.delay.reset();
            next.delayRange.reset();
            auto p = newBoot2(*level, parentGroup(), next, index);
            level->setBoot(index, p);
            if (p) p->start(0.0);
        } else {
            level->setBoot(index, nullptr);
        }
    }
    // Null when it has no parent; newBoot2() accepts that and leaves the successor out of any
    // layer.
    engine::GroupPtr parentGroup() {
        auto p = parent();
        return p ? std::static_pointer_cast<engine::Group>(p->shared_from_this()) : nullptr;
    }

    void fadeAway() {
        fadeThread(200, 200);
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::Alpha, 0}},
                          .time = 400,
                          .delay = 200,
                          .tag = "tran1",
                          .onComplete = [](engine::DisplayObject& o) { o.removeSelf(); }});
        auto layer = level->physicsGroup();
        if (!layer) return;
        double cx = x - _xShape * signDirection, cy = y + _yShape;
        // Twelve circles fly out, one every 30 degrees with the first straight up: the fourth, at
        // 90 degrees, goes to the right. Distance and size are random.
        for (int i = 1; i <= 12; ++i) {
            double a = (30.0 * (i - 1)) * M_PI / 180, d = wholeBetween(10, 100), s = wholeBetween(20, 50);
            auto c = std::make_shared<engine::Image>("images/circle.png", s, s);
            c->x = cx, c->y = cy;
            layer->insert(c);
            rt().tweens().to(c, {.to = {{Prop::X, cx + d * std::sin(a)}, {Prop::Y, cy - d * std::cos(a)}},
                                 .time = 500,
                                 .tag = "tran1"});
            // The fade starts at 300 ms and takes 200, so it ends with the 500 ms flight and the
            // circle is removed on arrival.
            rt().tweens().to(c, {.to = {{Prop::Alpha, 0}},
                                 .time = 200,
                                 .delay = 300,
                                 .tag = "tran1",
                                 .onComplete = [](engine::DisplayObject& o) { o.removeSelf(); }});
        }
    }

    void throwAway(int birdFacing) {
        playEffect("throw_away");
        // It flies out on the side the bird was facing, 100 px past the edge. The spin beside it
        // repeats until the flight ends and removes the object.
        double gx = birdFacing == -1 ? -100 : viewW + 100, gy = viewH * 0.75;
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::Rotation, 360}}, .time = 1800, .iterations = 0, .tag = "tran1"});
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::X, gx}, {Prop::Y, gy}},
                          .time = std::hypot(gx - x, gy - y) / 0.9,
                          .easing = engine::easing::outQuad,
                          .tag = "tran1",
                          .onComplete = [](engine::DisplayObject& o) { o.removeSelf(); }});
    }

    // It strikes the screen: into the effects layer, a zoom, a crack or a smear, then the slide down.
    void strikeScreen(bool blood) {
        if (auto fx = level->effectGroup()) {
            // Holding a reference here keeps the predator alive while it changes from one group to
            // the other.
            auto keep = shared_from_this();
            fx->insert(keep);
        }
        fadeThread(100);
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::XScale, xScale * 2}, {Prop::YScale, yScale * 2}, {Prop::Y, y + 50}},
                          .time = 180,
                          .easing = engine::easing::outBack,
                          .tag = "tran1",
                          .onComplete = [this, blood](engine::DisplayObject&) {
                              if (blood)
                                  smear();
                              else
                                  crack();
                          }});
    }
    // Only the Spider has a thread; for the others this does nothing.
    void fadeThread(double ms, double delay = 0) {
        if (thread)
            rt().tweens().to(scope(), thread,
                             {.to = {{Prop::Alpha, 0}}, .time = ms, .delay = delay, .tag = "tran1"});
    }
    // Down to below the arena, turning, at `pace` px per ms; `dx` drifts it sideways on the way.
    void fallOff(double delay, double pace, double drift = 0) {
        // 200 px below the arena it is out of sight. From y = 300 in a 750 px high arena at 0.15
        // px per ms, the 650 px take about 4333 ms; a start already below the goal gives a time of
        // 0 and not a negative one.
        double bottom = viewH + 200;
        std::vector<engine::TweenTarget> to{{Prop::Y, bottom}, {Prop::Rotation, 20}};
        if (drift != 0) to.push_back({Prop::X, x + drift});
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = to,
                          .time = std::max(0.0, bottom - y) / pace,
                          .delay = delay,
                          .tag = "tran1",
                          .onComplete = [this](engine::DisplayObject& o) {
                              // channelSlide is filled by smear() alone; its sliding sound has to
                              // stop when the body is gone.
                              if (channelSlide) libAudio::stopAudio(*channelSlide);
                              channelSlide.reset();
                              o.removeSelf();
                          }});
    }
    void crack() {
        playEffect("collide_screen");
        if (auto fx = level->effectGroup()) {
            auto glass = std::make_shared<engine::Image>("images/glass_broken.png", 450, 450);
            glass->x = x + _xShape, glass->y = y + _yShape, glass->alpha = 0.8;
            fx->insert(glass);
            rt().tweens().to(glass, {.to = {{Prop::Alpha, 0}},
                                     .time = 800,
                                     .delay = 1800,
                                     .tag = "tran1",
                                     .onComplete = [](engine::DisplayObject& o) { o.removeSelf(); }});
        }
        // Half the time it sticks for 500 ms and then sinks slowly. Otherwise it shrinks a little
        // within 100 ms and falls faster, drifting 50 px to the right.
        if (wholeBetween(1, 2) == 1) return fallOff(500, 0.15);
        // It slips off the glass first, then drifts down.
        rt().tweens().to(scope(), shared_from_this(),
                         {.to = {{Prop::XScale, xScale * 0.8},
                                 {Prop::YScale, yScale * 0.8},
                                 {Prop::X, x - 20},
                                 {Prop::Y, y + 10}},
                          .time = 100,
                          .easing = engine::easing::outQuad,
                          .tag = "tran1",
                          .onComplete = [this](engine::DisplayObject&) { fallOff(0, 0.4, 50); }});
    }
    // A smear uncovered from the top as its clip slides down the screen with the splat at its foot.
    void smear() {
        // The channel is kept so that fallOff() or stop() can silence the sound before it has
        // played out.
        channelSlide = playEffect("collide_screen2");
        if (auto fx = level->effectGroup()) {
            constexpr double kW = 203, kH = 600, kSlide = 600, kPace = 0.15;
            auto trail = std::make_shared<engine::Group>();
            trail->x = x + _xShape - 50, trail->y = y + _yShape - 50;
            auto clip = std::make_shared<engine::Container>(kW, kH);
            clip->anchorY = 1;
            auto mark = std::make_shared<engine::Image>("images/blood.png", kW, kH);
            mark->alpha = 0.8;
            // The clip hangs upwards from its lower edge. The mark starts at -300 + 600 = 300,
            // wholly below the clip and unseen, and ends at -300, where it fills the clip.
            mark->y = -kH / 2 + kSlide;
            clip->insert(mark);
            trail->insert(clip);
            auto splat = std::make_shared<engine::Image>("images/blood2.png", 145, 151);
            splat->x = 40;
            trail->insert(splat);
            fx->insert(trail);
            rt().tweens().to(
                mark, {.to = {{Prop::Y, -kH / 2}}, .time = kSlide / kPace, .delay = 200, .tag = "tran1"});
            // The trail sinks 600 px while the mark rises 600 px inside it, so on the screen the
            // mark stands still and is uncovered. Both tweens need the same 4000 ms and the same
            // delay for this; fallOff() below uses the same delay and pace to keep the body beside
            // the splat.
            rt().tweens().to(trail, {.to = {{Prop::Y, trail->y + kSlide}},
                                     .time = kSlide / kPace,
                                     .delay = 200,
                                     .tag = "tran1",
                                     .onComplete = [](engine::DisplayObject& t) {
                                         rt().tweens().to(t.shared_from_this(),
                                                          {.to = {{Prop::Alpha, 0}},
                                                           .time = 800,
                                                           .tag = "tran1",
                                                           .onComplete = [](engine::DisplayObject& o) {
                                                               o.removeSelf();
                                                           }});
                                     }});
        }
        fallOff(200, 0.15);
    }
    std::optional<int> channelSlide;

    // The second half of a strike; without a beingAttack() before it, it does nothing. numAttack
    // goes back to 0 so that the stunned predator can be struck again, while isDrag keeps it from
    // stealing until move().
    void moveAfterAttack() override {
        if (!isCollide || numAttack != 1) return;
        numAttack = 0;
        isDrag = true;
        if (sprite) libFunction::removeTransition(sprite.get());
        cancelOwn();
        cancelTimer("moveObjEgg");
        restScale();
        // After 50 ms the picture freezes under the stars, and 1000 ms later it hunts again. A new
        // strike cancels whichever stage is pending.
        later("stun", 50, [this] {
            if (sprite) sprite->pause();
            if (dizzy) dizzy->isVisible = true;
            later("stun", 1000, [this] {
                bodyType(BodyType::Kinematic);
                move();
            });
        });
    }

    // ---- Lifecycle ---------------------------------------------------------------------------------

    void start(std::optional<double> delay) override {
        // The listener is kept by the predator itself, so an owning pointer inside it would never
        // let the predator go.
        std::weak_ptr<Predator> weak = self();
        // The tongue sensor keeps in front of the mouth, whichever way the Gecko faces.
        if (boxColliderLuoi && !follow_)
            follow_ = game::eachframe().add(scope(), [this] {
                if (!boxColliderLuoi) return;
                // The sensor lies in the physics layer and not inside the Gecko, so it does not
                // follow by itself and its place in front of the mouth is worked out again on each
                // frame.
                boxColliderLuoi->x = x + (_widthShape / 2 + kTongueW / 2 - _xShape - 33) * signDirection;
                boxColliderLuoi->y = y;
            });
        contactId_ = addEventListener("collision", [weak](engine::Event& e) {
            auto p = weak.lock();
            if (p) p->contact(e);
            return false;
        });
        // isCollide is set just before the call because enter() demands it. This delay comes on
        // top of the wait that enter() takes from the wave entry.
        later("delayStart", delay.value_or(0), [this] {
            isCollide = true;
            enter(std::nullopt);
        });
    }
    void contact(engine::Event& e) {
        // One reaction to a stone: it breaks and the predator is stunned at once, with no hit
        // points lost. A predator already struck, or one that cannot be hit, lets the stone pass.
        if (e.phase != "began" || !isCollide || numAttack != 0) return;
        auto other = e.other.lock();
        if (!other || other->name != "stone" || !collides(*other)) return;
        if (auto stone = std::dynamic_pointer_cast<FallingStone>(other)) stone->broken();
        beingAttack();
        numAttack = 1;
        moveAfterAttack();
    }
    // Each handle is cleared once released, so a second call finds nothing to undo. It does not
    // give back a held object; fall() calls releaseHeld() for that.
    void stop() override {
        isCollide = false;
        if (contactId_) removeEventListener("collision", contactId_), contactId_ = 0;
        if (follow_) game::eachframe().remove(follow_), follow_.reset();
        // The sensor hangs in another layer and would stay behind if the predator alone were
        // removed.
        if (boxColliderLuoi) boxColliderLuoi->removeSelf(), boxColliderLuoi.reset();
        cancelDayKeo();
        if (groupDayKeo) groupDayKeo->isVisible = false;
        if (sprite) sprite->pause(), libFunction::removeTransition(sprite.get());
        if (mound) libFunction::removeTransition(mound.get());
        cancelOwn();
        libFunction::removeArrayTimer(timers);
        // later() and cancelTimer() look timers up by name, so the removed ones must not stay
        // listed.
        timers = {};
        if (channel) libAudio::stopAudio(*channel);
        if (channelSlide) libAudio::stopAudio(*channelSlide);
        channelSlide.reset();
    }
    void pause() override {
        libFunction::pauseArrayTimer(timers);
        libFunction::pauseTransition(this);
        if (sprite) sprite->pause(), libFunction::pauseTransition(sprite.get());
    }
    void resume() override {
        libFunction::resumeArrayTimer(timers);
        libFunction::resumeTransition(this);
        if (sprite) sprite->play(), libFunction::resumeTransition(sprite.get());
    }
    void destroy() override {
        if (sprite) sprite->pause();
        libFunction::removeArrayTimer(timers);
        timers = {};
    }

  private:
    engine::ListenerId contactId_ = 0;
};

// Defined down here because it needs the full Predator class. The flag tells dragWith() that the
// tongue made the contact and not the body.
void TongueSensor::drag(ProtectedObject& o) {
    if (auto g = gecko.lock(); g && !g->isGone()) g->dragWith(o, true);
}

// The silk: a clip from the Spider's lower edge, pointing down, and in it a line as long as the
// arena's diagonal ending in its tip; the line's right end is where the tip is.
void buildSilk(Predator& p, double diagonal) {
    p.groupDayKeo = std::make_shared<engine::Group>();
    p.clipDayKeo = std::make_shared<engine::Container>(kSilkW, kSilkH);
    // With the anchor at its left end the clip turns about the Spider's lower edge, so the angle
    // found in shootSilk() can be used as it is.
    p.clipDayKeo->anchorX = 0;
    p.clipDayKeo->y = p._heightShape / 2;
    p.clipDayKeo->rotation = 90;
    auto line = std::make_shared<engine::Group>();
    // As long as the diagonal, so its far end does not come into view however long the shot is.
    // Anchored at its right end, it lies to the left of the line's origin.
    auto thread = std::make_shared<engine::Rect>(diagonal, 2);
    thread->setFillColor(0, 0, 0);
    thread->anchorX = 1;
    line->insert(thread);
    auto tip = std::make_shared<engine::Image>("images/spider_silk.png", kSilkTipW, kSilkH);
    tip->rotation = -90; // the tuft opens along the silk
    // Turned by -90, the tip's 50 px of height lie along the silk; with its centre at -25 its
    // outer end is exactly at the line's origin.
    tip->x = -kSilkH / 2;
    line->insert(tip);
    p.clipDayKeo->insert(line);
    p.groupDayKeo->insert(p.clipDayKeo);
    p.groupDayKeo->isVisible = false;
    p.insert(p.groupDayKeo);
    p.dayKeo = line;
    p.setWidth(kSilkW);
    line->x = p.drawnIn;
}

// The tongue: a clip in front of the mouth, behind the picture, holding the tongue drawn in; and
// the sensor that finds what the tongue can reach, in the physics layer.
void buildTongue(Predator& p, const engine::GroupPtr& physics) {
    // Everything in here is laid out as the picture is drawn, and the predator's own mirroring
    // then turns it with the Gecko.
    int sd = p.signDefault;
    p.groupDayKeo = std::make_shared<engine::Group>();
    p.clipDayKeo = std::make_shared<engine::Container>(kTongueW, kTongueH);
    p.clipDayKeo->x = (p._widthShape / 2 + kTongueW / 2 - p._xShape - 25) * sd;
    p.clipDayKeo->y = 5;
    auto tongue = std::make_shared<engine::Image>("images/boots/gecko_tongue.png", kTongueW, kTongueH);
    // The anchor is the tongue's outer end. Drawn facing right it rests with that end at -83, the
    // clip's left edge, so none of it shows; at 83 it fills the clip.
    tongue->anchorX = sd == 1 ? 1 : 0;
    p.drawnIn = -kTongueW / 2 * sd, p.shotOut = kTongueW / 2 * sd;
    tongue->x = p.drawnIn;
    p.clipDayKeo->insert(tongue);
    p.groupDayKeo->insert(p.clipDayKeo);
    p.insert(0, p.groupDayKeo);
    p.dayKeo = tongue;
    if (!physics) return;
    auto sensor = std::make_shared<TongueSensor>();
    // self() needs the predator to be held by a shared pointer already, as it is in newBoot2().
    sensor->gecko = p.self();
    sensor->isCollide = true;
    auto box = std::make_shared<engine::Rect>(kTongueW, 10);
    box->isVisible = false;
    sensor->insert(box);
    // Parked outside the arena until the follow-up added in start() first puts it in front of the
    // mouth.
    sensor->x = sensor->y = -500;
    physics->insert(sensor);
    libPhysics::Fixture f;
    f.box = engine::physics::BoxShape{.halfWidth = kTongueW / 2, .halfHeight = 5};
    f.isSensor = true;
    f.filter = {.categoryBits = 1, .maskBits = 2 | 4};
    if (auto body = physicsWorld().addBody(sensor, BodyType::Dynamic, {f})) body->setGravityScale(0);
    p.boxColliderLuoi = sensor;
}

} // namespace

// Returns null for an empty or unknown name, so callers must test the result. What it returns is
// parked off the arena with isCollide still to be set: start() has to be called before it does
// anything.
DefencePredatorPtr newBoot2(DefenceHost& level, const engine::GroupPtr& layer,
                            const levelData::WaveEntry& entry, int index) {
    const auto* rec = entry.name.empty() ? nullptr : DataObjects::boot(entry.name);
    if (!rec) return nullptr;
    loadSounds(rec->audioName);
    auto p = std::make_shared<Predator>();
    p->level = &level;
    p->record = *rec;
    p->volume = game::global().setting.volumeSound;
    if (layer) layer->insert(p);
    int t = rec->type.value_or(Cat);
    p->kind = t >= Zuve && t <= Spider ? t : Cat;
    p->overhead = p->kind == Zuve || p->kind == Spider;

    // Missing sizes fall back on each other and in the end on 100 by 100. Art 200 wide that is to
    // be shown 100 wide gets a scale of 0.5, and an art size of zero gets 1 rather than a division
    // by zero.
    auto art = rec->size_default.value_or(rec->size.value_or(DataObjects::Size{100, 100}));
    auto shown = rec->size.value_or(art);
    if (rec->imgSheet || rec->imgSheetBuilt) {
        p->sprite = newSprite(DataObjects::spriteSequences(*rec, DataObjects::bootSheet(entry.name, *rec)));
        p->sprite->rotation = rec->rotationObj.value_or(0);
        p->spriteScaleX = art.width > 0 ? shown.width / art.width : 1;
        p->spriteScaleY = art.height > 0 ? shown.height / art.height : 1;
        p->sprite->xScale = p->spriteScaleX, p->sprite->yScale = p->spriteScaleY;
        p->insert(p->sprite);
        p->object = p->sprite;
    } else {
        // A record without a picture gets a black box and no sprite, which is why the methods test
        // sprite before using it.
        auto box = std::make_shared<engine::Rect>(shown.width, shown.height);
        box->setFillColor(0, 0, 0);
        p->insert(box);
        p->object = box;
    }

    // The hit-point bar: white under a red bar that slides out of its clip as hit points go.
    p->groupBlood = std::make_shared<engine::Group>();
    auto back = std::make_shared<engine::Rect>(40, 3);
    auto clip = std::make_shared<engine::Container>(40, 3);
    auto red = std::make_shared<engine::Rect>(40, 3);
    red->setFillColor(1, 0, 0);
    clip->insert(red);
    p->groupBlood->insert(back);
    p->groupBlood->insert(clip);
    p->barRed = red;
    p->insert(p->groupBlood);

    auto stars = newDizzySprite();
    stars->isVisible = false;
    p->dizzy = stars;
    p->insert(stars);

    p->index = index;
    p->data = entry;
    // At least one predator and at least one hit point; hpDefault is also the divisor for the bar
    // in setHP().
    p->data.quantity = std::max(1, entry.quantity);
    p->hpDefault = std::max(1, entry.hp);
    p->hp = p->hpDefault;
    auto shape = rec->shape.value_or(DataObjects::Box{shown.width / 2, shown.height / 2, 0, 0});
    p->_widthShape = shape.halfWidth * 2, p->_heightShape = shape.halfHeight * 2;
    p->_xShape = shape.x, p->_yShape = shape.y;
    p->signDefault = rec->signDirectionDefault.value_or(1) == -1 ? -1 : 1;
    p->signDirection = p->signDefault;
    // The wave entry's speed beats the record's, and 15 is used when neither gives one. The floor
    // below it matters because travel() and carryTo() divide by speed.
    p->speed = entry.speed.value_or(rec->speed.value_or(15)) / 100;
    if (p->speed <= 0) p->speed = 0.01;
    p->effectBlood = rec->effectBlood.value_or("red");
    p->score_hit = rec->score_hit.value_or(0), p->score_die = rec->score_die.value_or(0);
    // The bar sits 15 px and the stars 30 px above the top of the body, not of the picture.
    p->groupBlood->x = p->_xShape, p->groupBlood->y = p->_yShape - p->_heightShape / 2 - 15;
    stars->x = p->_xShape, stars->y = p->_yShape - p->_heightShape / 2 - 30;

    if (p->kind == Spider) {
        // The thread reaches straight up from its centre, behind the picture.
        double len = level.viewContentHeight() / 2.5 + 200;
        p->thread = std::make_shared<engine::Rect>(2, len);
        p->thread->setFillColor(0, 0, 0);
        p->thread->y = -len / 2;
        p->insert(0, p->thread);
        buildSilk(*p, std::hypot(level.viewContentWidth(), level.viewContentHeight()));
    }
    // Without a layer the Gecko still gets its tongue but no sensor, so it can take objects by
    // touch alone.
    if (p->kind == Gecko) buildTongue(*p, layer ? level.physicsGroup() : nullptr);
    if (p->kind == Mouse) {
        p->mound = std::make_shared<engine::Image>("images/mound.png", 121, 39);
        p->mound->xScale = -1;
        p->moundRest = p->_heightShape / 2 - 13;
        // burrow() starts from this height again each time, since the mound sinks at the end of
        // every trip.
        p->mound->y = p->moundRest;
        p->mound->isVisible = false;
        p->insert(0, p->mound);
    }
    auto& sc = game::screen();
    p->viewW = level.viewContentWidth(), p->viewH = level.viewContentHeight();
    // Its measures count the picture, the bar and the stars, never the thread, silk, tongue or molehill.
    engine::Bounds b;
    for (const engine::ObjectPtr& part : {p->object, engine::ObjectPtr(p->groupBlood), p->dizzy}) {
        // Mapping through the part's own transform brings its scale, rotation and position into
        // the measure. The stars count although they are hidden.
        auto pb = part->localTransform().map(part->localBounds());
        if (!pb.empty) b.add(pb.xMin, pb.yMin), b.add(pb.xMax, pb.yMax);
    }
    double w = b.width(), h = b.height();
    p->sideRight = p->viewW + 200;
    // The band is the middle of the arena, one screen wide, less half a picture at either end. An
    // arena of 1400, a screen of 1000 and a picture of 100 give 250 to 1150.
    p->bandLeft = p->viewW / 2 - sc.W / 2 + w / 2, p->bandRight = p->viewW / 2 + sc.W / 2 - w / 2;
    // A picture wider than the screen would turn the band inside out; it then shrinks to the
    // middle, so that the random draws get their limits in order. flyBottom is held at or below
    // flyTop's level for the same reason.
    if (p->bandLeft > p->bandRight) p->bandLeft = p->bandRight = p->viewW / 2;
    p->flyTop = h / 2, p->flyBottom = std::max(p->flyTop, p->viewH - h / 2 - kGroundPad);
    // The y at which the body's lower edge rests on the ground line. In a 750 px high arena, a
    // body 100 high with no offset gets 750 - 80 - 50 = 620.
    p->ground = p->viewH - kGroundPad - p->_heightShape / 2 - p->_yShape;
    p->x = -500, p->y = -500;
    return p;
}

} // namespace Objects
