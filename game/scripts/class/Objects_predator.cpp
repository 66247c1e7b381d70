/*
 * Builds and moves the creatures that either hang and climb or patrol left and right, as the
 * record's isMoveUpDown decides. newBoot joins record, layout, sprite and sensor body; start then
 * puts the boot back at its home (dx, dy) and sets off its motion. Motions are tweens tagged
 * "tran1" that start one another on completion: sway with itself, climb with sinkBack, patrolLeg
 * with its opposite. Pause and resume act on those tweens and the object's timers, so new motion
 * must be held in one of the two. Facing and body go together: turn rebuilds the body whenever it
 * sets the direction.
 */
#include "scripts/class/Objects_predator.h"

#include <cmath>
#include <random>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects_shapes.h"

namespace Objects {
namespace {

using engine::Prop;
using engine::physics::BodyType;

// A hanging spider's defaults: how far it climbs (px) and its times (ms).
constexpr double kClimb = 400, kClimbTime = 3000, kSinkTime = 3000, kBeforeClimb = 1000, kBeforeSink = 1000;
// Its sway: 700 ms to one side, 900 ms to the other, at one of these angles (degrees).
constexpr double kSwayOut = 700, kSwayBack = 900;
constexpr double kSwayLeft[] = {-0.4, -0.3, -0.2}, kSwayRight[] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
// A patrol's default reach (px) and speed (hundredths of a px per ms).
constexpr double kReachRight = 200, kReachLeft = 0, kSpeed = 10;
// A one-shot move sound comes every 4 to 8 s.
constexpr int kSoundMin = 4000, kSoundMax = 8000;

// The distribution includes both ends, hence N - 1.
template <size_t N> double pick(const double (&values)[N]) {
    return values[std::uniform_int_distribution<size_t>(0, N - 1)(rt().random())];
}

} // namespace

// Returns null for a name the catalogue lacks, so callers must check. With `noBody` the boot moves
// and shows as usual, but neither this nor a later turn gives it a body.
BootPtr newBoot(const engine::GroupPtr& physics, std::function<bool()> isGameover,
                const nlohmann::json& layout, bool noBody) {
    std::string name = textOf(layout, "name");
    const auto* rec = DataObjects::boot(name);
    if (!rec) return nullptr;
    auto b = std::make_shared<Boot>();
    b->nameObj = name;
    b->record = *rec;
    // Anything but an object becomes an empty one, so the later lookups fall to their defaults.
    b->layout = layout.is_object() ? layout : nlohmann::json::object();
    b->isGameover = std::move(isGameover);
    b->name = "boot";
    b->anchorChildren = true;
    b->volume = 0;
    if (physics) physics->insert(b);
    loadSounds(rec->audioName);

    auto p = placementOf(layout);
    auto shown = shownSize(p, *rec);
    auto art = rec->size_default.value_or(shown);
    // The sprite is drawn at art size and scaled to the layout's: art 80 wide shown at 120 gives
    // 1.5. Art without a size keeps scale 1, which avoids dividing by zero.
    b->sx = art.width > 0 ? shown.width / art.width : 1;
    b->sy = art.height > 0 ? shown.height / art.height : 1;
    b->sprite = newSprite(DataObjects::spriteSequences(*rec, DataObjects::bootSheet(name, *rec)));
    b->sprite->xScale = b->sx, b->sprite->yScale = b->sy;
    b->object = b->sprite;
    b->insert(b->sprite);
    b->speed = numberOf(layout, "speed").value_or(kSpeed);

    double y = p.y;
    if (rec->isMoveUpDown && rec->mask) {
        // The mask covers the picture; len shortens the thread the mask lets show (none: all of it).
        double len = numberOf(layout, "len").value_or(shown.height);
        // Example: shown height 400 and `len` 300 put the mask 100 px lower at rest.
        b->dmaskY = shown.height - len;
        b->mask = engine::Mask{.path = *rec->mask, .x = 0, .y = b->dmaskY, .xScale = b->sx, .yScale = b->sy};
    }
    if (rec->isMoveUpDown) {
        // Hung from its top edge, so that it climbs and sways from there; the art still covers the
        // layout's rectangle.
        b->anchorY = 0;
        // Moving the anchor from centre to top would drop the picture by half its height; this
        // takes it back up.
        y = p.y - shown.height / 2;
    }
    // Anchor, scales and position are settled before the body is added, because addOwnBody shifts
    // the outline by them.
    b->setPosition(p.x, y);
    b->hasBody = !noBody;
    if (b->hasBody) b->addOwnBody();
    return b;
}

// Sets the home as well as the present place; start, the climb and the patrol all measure from
// home.
void Boot::setPosition(double px, double py) {
    dx = px, dy = py;
    x = px, y = py;
}

// Replaces any body the boot has, so it can be called again whenever the facing changes.
void Boot::addOwnBody() {
    auto& world = rt().service<engine::physics::World>();
    if (auto old = engine::physics::World::bodyOf(*this)) old->remove();
    // The outline keeps its art size; it is placed from the picture's centre, which the group's
    // anchor moves away from the group's position.
    auto fixtures = recordFixtures(record.physicsData, direction == "right" ? -1 : 1, 1);
    // With the anchor at the top (0) and a shown height of 100, the outline moves down 50 to the
    // picture's centre; with a centred anchor it does not move.
    double shownHeight = sprite->height() * sy;
    shiftFixtures(fixtures, 0, -(anchorY - 0.5) * shownHeight);
    for (auto& f : fixtures)
        f.isSensor = true;
    bodyCorners = fixtureCorners(fixtures);
    if (fixtures.empty()) return;
    // A hanging boot is kinematic, so forces do not disturb its tweens; a patrolling one is
    // dynamic.
    auto body = world.addBody(shared_from_this(), isMoveUpDown() ? BodyType::Kinematic : BodyType::Dynamic,
                              std::move(fixtures));
    if (!body) {
        // Without a body no corners may remain, as they describe its outline.
        bodyCorners.clear();
        return;
    }
    // Tweens place the boot, so the dynamic body must neither tip over nor fall between them.
    body->setFixedRotation(true);
    body->setGravityScale(0);
}

// The art faces left at scale 1. The body is made anew because its outline is mirrored by the
// direction when built.
void Boot::turn(const std::string& to) {
    direction = to;
    xScale = to == "right" ? -1 : 1;
    if (hasBody) addOwnBody();
}

void Boot::start() {
    direction = "left";
    xScale = 1;
    // Old tweens go before the position is reset; one left running would pull the boot away again
    // and run beside the new chain.
    libFunction::removeTransition(this);
    x = dx, y = dy, rotation = 0;
    if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, 0);
    isCollide = true;
    if (isMoveUpDown()) {
        if (auto body = engine::physics::World::bodyOf(*this)) body->setType(BodyType::Kinematic);
        setSequence(*sprite, "normal");
        // The mask is tweened along with the climb, so a start in mid-climb has to put it back
        // too.
        if (mask) mask->y = dmaskY;
        // Sway turns the boot while the climb moves it and its mask, so both can run at once under
        // the same tag.
        sway(true);
        climb();
        return;
    }
    setSequence(*sprite, "move");
    patrolLeg(true);
    if (record.isLoopAudioMove) {
        if (!record.audioName.empty()) playObjectSound(*this, record.audioName[0], true);
    } else {
        armMoveSound();
    }
}

// Each half picks a fresh angle, so the sway does not repeat exactly: 700 ms to between -0.4 and
// -0.2 degrees, then 900 ms to between 0.3 and 0.8.
void Boot::sway(bool out) {
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::Rotation, out ? pick(kSwayLeft) : pick(kSwayRight)}},
                      .time = out ? kSwayOut : kSwayBack,
                      .tag = "tran1",
                      .onComplete = [this, out](engine::DisplayObject&) { sway(!out); }});
}

// The mask moves down inside the boot by as much as the boot moves up. With `dis` 400, y goes to
// dy - 400 and the mask to dmaskY + 400, so the mask's edge stays put in the level while the
// picture slides past it.
void Boot::climb() {
    double dis = numberOf(layout, "dis").value_or(kClimb);
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::Y, dy - dis}, {Prop::MaskY, dmaskY + dis}},
                      .time = numberOf(layout, "t_up").value_or(kClimbTime),
                      .delay = numberOf(layout, "d_up").value_or(kBeforeClimb),
                      .tag = "tran1",
                      .onStart = [this](engine::DisplayObject&) { setSequence(*sprite, "move"); },
                      .onComplete =
                          [this](engine::DisplayObject&) {
                              setSequence(*sprite, "normal");
                              sinkBack();
                          }});
}

void Boot::sinkBack() {
    // Aims at the home values themselves, not at a distance back, so repeated climbs do not drift.
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::Y, dy}, {Prop::MaskY, dmaskY}},
                      .time = numberOf(layout, "t_down").value_or(kSinkTime),
                      .delay = numberOf(layout, "d_down").value_or(kBeforeSink),
                      .tag = "tran1",
                      .onStart =
                          [this](engine::DisplayObject&) {
                              setSequence(*sprite, "move");
                              if (!record.audioName.empty()) playObjectSound(*this, record.audioName[0]);
                          },
                      .onComplete =
                          [this](engine::DisplayObject&) {
                              setSequence(*sprite, "normal");
                              climb();
                          }});
}

// Both ends are measured from home, not from the last turn. With `dis_right` 200 and `dis_left`
// 100 the boot goes from dx + 200 to dx - 100.
void Boot::patrolLeg(bool right) {
    double reach = right ? numberOf(layout, "dis_right").value_or(kReachRight)
                         : numberOf(layout, "dis_left").value_or(kReachLeft);
    double to = right ? dx + reach : dx - reach;
    // Speed is in hundredths of a px per ms: the default 10 is 0.1, so 200 px take 2000 ms. The
    // time comes from the distance really left, which keeps the pace even on legs of different
    // length.
    double pxPerMs = speed / 100;
    turn(right ? "right" : "left");
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::X, to}},
                      .time = pxPerMs > 0 ? std::abs(to - x) / pxPerMs : 0,
                      .tag = "tran1",
                      .onComplete = [this, right](engine::DisplayObject&) { patrolLeg(!right); }});
}

void Boot::armMoveSound() {
    double wait = std::uniform_int_distribution<int>(kSoundMin, kSoundMax)(rt().random());
    // Kept in the boot's own timer list, where pause and resume find it; each firing picks a new
    // wait.
    timers.set("audioMove", rt().timers().performWithDelay(scope(), wait, [this] {
        // Silent while the level is over or reviving; the next one comes all the same.
        if (!(isGameover && isGameover()) && !record.audioName.empty())
            playObjectSound(*this, record.audioName[0]);
        armMoveSound();
    }));
}

// Contacts are switched off too, so a paused boot does not count as touched; resume undoes all
// four steps.
void Boot::pause() {
    isCollide = false;
    sprite->pause();
    libFunction::pauseTransition(this);
    libFunction::pauseArrayTimer(timers);
}

void Boot::resume() {
    isCollide = true;
    sprite->play();
    libFunction::resumeTransition(this);
    libFunction::resumeArrayTimer(timers);
}

void Boot::stop() {
    GameObject::stop();
    sprite->pause();
    // Any speed the body has picked up would carry the boot on after its tweens are gone.
    if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, 0);
}

// Turns a walker only when it passes an edge while not already facing back. With the ground's left
// edge at 100 and the walker's at 95, a left-facing walker turns right and gives true; the next
// call, still at 97, gives false, so it does not flip back and forth there. Only facing and body
// change here; its motion is left to the caller, told by the result.
bool keepOnGround(Boot& walker, const engine::DisplayObject& ground) {
    auto w = walker.contentBounds(), g = ground.contentBounds();
    if (w.xMin < g.xMin && walker.direction != "right") {
        walker.turn("right");
        return true;
    }
    if (w.xMax > g.xMax && walker.direction != "left") {
        walker.turn("left");
        return true;
    }
    return false;
}

} // namespace Objects
