// Hazards: construction, bodies, the object contract, and the stones' fall, sinking and return.
// The moving features' motions are in Objects_hazard_motion.cpp.
#include "scripts/class/Objects_hazard.h"

#include <cmath>

#include "engine/display/image_size.h"
#include "engine/files/files.h"
#include "engine/physics/trace.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects_hazard_motion.h"
#include "scripts/class/Objects_shapes.h"

namespace Objects {
namespace {

using engine::Prop;
using engine::physics::BodyType;
using engine::physics::Fixture;

// Traced outlines: stones of a record without physicsData, and pieces the catalogue lacks.
constexpr int kStoneCoarseness = 8, kUnknownCoarseness = 6;
// A falling stone sounds only when it hits this hard (px/s, either component), this often (ms).
constexpr double kImpactSpeed = 130, kImpactGap = 500;
// A sinking stone's speed (px/ms) and its shakes on the way down.
constexpr double kSinkSpeed = 0.35, kShakeTime = 50, kShakeX = 5, kShakeTurn = 0.5;
// One shake is two passes, out and back, so sink() asks for 4 * 2 = 8 iterations of 50 ms.
constexpr int kShakes = 4;

engine::physics::World& world() {
    return rt().service<engine::physics::World>();
}

// Decides two things in addBody(): whether a recorded piece's fixtures are sensors, and whether
// its body is moved by speed. "stone" is not in the list.
bool isMovingFeature(const std::string& f) {
    return f == "cay_thuc" || f == "luoi_dao" || f == "be_thuc" || f == "vo_dao" || f == "rotate" ||
           f == "shake" || f == "leash";
}

// The picture's own pixel size, for a piece laid out without a size and not in the catalogue.
DataObjects::Size pictureSize(const std::string& path) {
    // A picture that cannot be found or measured gives a default Size and not an error.
    auto full = rt().service<engine::Files>().pathFor(path, engine::Folder::Resource);
    auto px = full ? engine::readImageFileSize(*full) : std::nullopt;
    return px ? DataObjects::Size{double(px->width), double(px->height)} : DataObjects::Size{};
}

// A body from the fixtures, unless there are none (the world would make a default box).
void give(Obstruction& o, BodyType type, std::vector<Fixture> fixtures) {
    if (fixtures.empty()) return;
    world().addBody(o.shared_from_this(), type, std::move(fixtures));
}

// The picture's outline traced at that coarseness, scaled to the shown size and mirrored by the flip.
std::vector<Fixture> tracedFixtures(const std::string& path, int coarseness, DataObjects::Size shown,
                                    const Placement& p, Fixture material) {
    const auto* traced = rt().service<engine::physics::OutlineTracer>().trace(path, coarseness);
    // No usable trace means no fixtures, and then give() makes no body. The test on width and
    // height also guards the divisions below.
    if (!traced || traced->width <= 0 || traced->height <= 0) return {};
    material.outline = traced->outline;
    // The factor is shown size over traced size, with the flip as its sign: a picture traced at
    // 100 px, shown at 200 and mirrored, gets 200 / 100 * -1 = -2.
    return {libPhysics::scaleBody(material, shown.width / traced->width * p.flipX,
                                  shown.height / traced->height * p.flipY)};
}

// Chooses the fixtures by what is known about the piece. Without a record the picture is traced; a
// plain or moving piece uses the record's outline; a stone or unknown feature uses that outline
// too, or a traced one when the record has none.
void addBody(Obstruction& o, const Placement& p, DataObjects::Size shown, engine::Point anchorShift) {
    auto [sx, sy] = bodyScale(p, o.record);
    const std::string feature = o.record.feature ? o.record.feature->name : std::string();
    bool sensorLayout = flagOf(o.layout, "isSensor", false);
    std::vector<Fixture> fixtures;
    if (!o.hasRecord) {
        Fixture f;
        f.isSensor = sensorLayout;
        fixtures = tracedFixtures(o.path(), kUnknownCoarseness, shown, p, f);
    } else if (feature.empty() || isMovingFeature(feature)) {
        fixtures = recordFixtures(o.record.physicsData, sx, sy);
        // A plain recorded piece is solid, while a moving feature just reports contacts. The
        // layout's isSensor is not consulted in this branch.
        for (auto& f : fixtures)
            f.isSensor = !feature.empty();
    } else {
        // Stones, and any feature this game does not know: solid unless laid out as a sensor.
        fixtures = recordFixtures(o.record.physicsData, sx, sy);
        if (std::holds_alternative<std::monostate>(o.record.physicsData)) {
            Fixture f;
            f.friction = 1, f.bounce = 0, f.density = 0.1;
            fixtures = tracedFixtures(o.path(), kStoneCoarseness, shown, p, f);
        }
        for (auto& f : fixtures)
            f.isSensor = sensorLayout;
    }
    // The outline has to move by the same shift that applyAnchors() returned for the picture, or
    // the two would no longer lie on each other.
    shiftFixtures(fixtures, anchorShift.x, anchorShift.y);
    // Stones start kinematic as well, so gravity does not touch them until fall() changes the
    // type.
    give(o, BodyType::Kinematic, std::move(fixtures));
    if (auto body = engine::physics::World::bodyOf(o)) {
        // Tweens move the moving pieces: by speed, so a chain follows and contacts come where they pass.
        body->setMovedBySpeed(isMovingFeature(feature) || numberOf(o.layout, "y_down").has_value());
        // Takes effect once the stone is dynamic; it then falls with twice the world's gravity.
        if (feature == "stone") body->setGravityScale(2);
    }
}

// Lays an invisible sensor box that counts touches for the stone. The stone holds the trigger in
// `collider`, and the trigger's link back is one that must be locked, so the two do not keep each
// other alive.
void addTrigger(Obstruction& o, const engine::GroupPtr& parent) {
    double w = numberOf(o.layout, "s_width").value_or(0), h = numberOf(o.layout, "s_height").value_or(0);
    auto t = std::make_shared<StoneTrigger>(w, h);
    t->x = o.dx + numberOf(o.layout, "s_x").value_or(0);
    // Without s_y the centre lies half the box's height below the stone's place: with dy 300 and
    // height 100 it is at 350, so the area begins at the stone and reaches down.
    t->y = o.dy + numberOf(o.layout, "s_y").value_or(h / 2);
    t->isVisible = false;
    t->name = "collider_stone";
    t->stone = std::static_pointer_cast<Obstruction>(o.shared_from_this());
    t->isCollide = true;
    if (parent) parent->insert(t);
    Fixture f;
    f.box = engine::physics::BoxShape{.halfWidth = w / 2, .halfHeight = h / 2};
    f.isSensor = true;
    world().addBody(t, BodyType::Kinematic, {f});
    o.collider = t;
}

} // namespace

ObstructionPtr newObstruction(const engine::GroupPtr& parent, const nlohmann::json& layout) {
    std::string name = textOf(layout, "name");
    return newObstruction(parent, layout, DataObjects::obstruction(name));
}

// `rec` may be null. The piece is then built from the layout and its picture alone, with a traced
// outline in place of a recorded one.
ObstructionPtr newObstruction(const engine::GroupPtr& parent, const nlohmann::json& layout,
                              const DataObjects::ObstructionRecord* rec) {
    std::string name = textOf(layout, "name");
    auto p = placementOf(layout);
    std::string picture = rec && rec->img ? *rec->img : DataObjects::obstructionPicture(name);
    DataObjects::Size shown = rec ? shownSize(p, *rec) : DataObjects::Size{};
    if (!rec && (!p.width || !p.height)) {
        auto own = pictureSize(picture);
        // A size given in the layout wins over the picture's, each side by itself: width 120
        // without a height, on a 60 by 40 picture, gives 120 by 40.
        shown = {p.width.value_or(own.width), p.height.value_or(own.height)};
    }
    auto o = std::make_shared<Obstruction>(picture, shown.width, shown.height);
    o->nameObj = name;
    o->layout = layout.is_object() ? layout : nlohmann::json::object();
    if (rec) o->record = *rec, o->hasRecord = true;
    o->name = "obstructions";
    o->type = rec && rec->feature ? rec->feature->name : std::string();
    // dx, dy and drotation keep the layout's place and turn; setDefault() returns the piece to
    // them, and sink() measures its depth from dy.
    o->x = o->dx = p.x, o->y = o->dy = p.y;
    o->rotation = o->drotation = p.rotation;
    o->xScale = p.flipX, o->yScale = p.flipY;
    o->volume = 0;
    o->isCollide = true;
    o->timeHeld = rt().now();
    if (parent) parent->insert(o);
    if (rec) loadSounds(rec->audioName);

    // Has to run before addBody(), which needs the shift it returns.
    auto anchorShift = applyAnchors(*o, p, shown);
    addBody(*o, p, shown, anchorShift);
    setAction(*o, p, shown, parent);

    if (o->type == "stone") {
        o->isStone_ = true;
        o->reset = flagOf(o->layout, "reset", true);
        // A trigger area takes precedence over y_down, so a stone laid out with both falls and
        // does not sink.
        if (numberOf(o->layout, "s_width") && numberOf(o->layout, "s_height")) {
            addTrigger(*o, parent);
            o->dropForm_ = Obstruction::DropForm::Fall;
            // Falling stones sound where they strike; the listener goes with the stone.
            Obstruction* self = o.get();
            o->addEventListener("collision", [self](engine::Event& e) {
                self->impact(e);
                return false;
            });
        } else if (numberOf(o->layout, "y_down")) {
            o->dropForm_ = Obstruction::DropForm::Sink;
        }
    } else if (!rec && numberOf(o->layout, "y_down")) {
        o->dropForm_ = Obstruction::DropForm::Sink;
    }
    return o;
}

// Passes a touch on the trigger to its stone. Objects that are not triggers are ignored, as are
// triggers whose stone has gone.
void triggerStone(engine::DisplayObject& trigger) {
    auto* t = dynamic_cast<StoneTrigger*>(&trigger);
    if (!t) return;
    if (auto stone = t->stone.lock(); stone && !stone->isGone()) stone->drop();
}

// ---- The contract ---------------------------------------------------------------------------------

void Obstruction::start() {
    isCollide = true;
    setLinksColliding(true);
    if (action) action();
}

void Obstruction::pause() {
    isCollide = false;
    setLinksColliding(false);
    libFunction::pauseTransition(this);
    libFunction::pauseArrayTimer(timers);
    if (channel) libAudio::pauseAudio(*channel);
}

// Carries on the held transitions, timers and sound. Unlike start() it does not call action again,
// which would begin the motion a second time.
void Obstruction::resume() {
    isCollide = true;
    setLinksColliding(true);
    libFunction::resumeTransition(this);
    libFunction::resumeArrayTimer(timers);
    if (channel) libAudio::resumeAudio(*channel);
}

void Obstruction::stop() {
    GameObject::stop();
    setLinksColliding(false);
    // The frame watch set up by fall() is not one of the object's timers or tweens, so it is taken
    // off here by hand.
    if (watch_) game::eachframe().remove(watch_);
    watch_.reset();
}

void Obstruction::setLinksColliding(bool on) {
    // Linked pieces carry their own isCollide field, which has to follow this object's. Empty
    // links and removed pieces are skipped.
    for (auto& l : link)
        if (l && l->isLive()) l->fields.set("isCollide", on);
}

// ---- Stones ---------------------------------------------------------------------------------------

void Obstruction::drop(bool force, std::optional<double> time) {
    // isDrop lets one drop through; further calls do nothing until setDefault() clears it.
    if (isDrop || isGone()) return;
    // A sinking piece takes its wait from the layout and ignores `force`, `time` and the touch
    // count.
    if (dropForm_ == DropForm::Sink) {
        isDrop = true;
        // Ends whatever motion is running on the piece, so that it does not pull against the
        // sinking tweens.
        libFunction::removeTransition(this);
        double wait = numberOf(layout, "time").value_or(0);
        timers.set("drop", rt().timers().performWithDelay(scope(), wait, [this] { sink(); }));
        return;
    }
    if (dropForm_ != DropForm::Fall) return;
    int needed = static_cast<int>(numberOf(layout, "num").value_or(1));
    // Each call counts as one touch, and the count is compared afterwards. With num 3 the first
    // two calls return and the third lets the stone go; without a trigger just a forced call does.
    if (collider) ++collider->numCollide;
    if (!force && (!collider || collider->numCollide < needed)) return;
    isDrop = true;
    // A time passed by the caller replaces the layout's. A wait of 0 or less drops the stone
    // within this same call.
    double wait = time ? *time : numberOf(layout, "time").value_or(0);
    if (wait <= 0) return fall();
    timers.set("drop", rt().timers().performWithDelay(scope(), wait, [this] { fall(); }));
}

// Frees the hanging stone by making its body dynamic and awake, so gravity takes hold and it may
// tumble. The record's first sound belongs to this moment, the second and third to impact().
void Obstruction::fall() {
    auto body = engine::physics::World::bodyOf(*this);
    if (body) {
        body->setType(BodyType::Dynamic);
        body->setFixedRotation(false);
        body->setAwake(true);
    }
    if (!record.audioName.empty()) playObjectSound(*this, record.audioName[0]);
    channelPrev.reset();
    // The impact sound needs the speed the stone had when it struck, before the step stopped it:
    // kept at the end of each frame, read by the next frame's contacts.
    if (!watch_)
        watch_ = game::eachframe().add(scope(), [this] {
            if (auto b = engine::physics::World::bodyOf(*this)) lastVelocity_ = b->linearVelocity();
        });
}

// Moves the piece to y_down below its layout place at a steady average speed: a depth of 70 takes
// 70 / 0.35 = 200 ms. The absolute value keeps the time positive when the depth is negative and
// the piece rises.
void Obstruction::sink() {
    double depth = numberOf(layout, "y_down").value_or(0);
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::Y, dy + depth}},
                      .time = std::abs(depth) / kSinkSpeed,
                      .tag = "tran1",
                      .onComplete = [this](engine::DisplayObject&) { libFunction::removeTransition(this); }});
    // The shaking is a second tween on x and rotation, so it runs beside the one on y. When the
    // descent ends, its onComplete removes the object's transitions, which also cuts off shakes
    // still running after a short drop.
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::X, x + kShakeX}, {Prop::Rotation, rotation + kShakeTurn}},
                      .time = kShakeTime,
                      .iterations = kShakes * 2,
                      .continuousLoop = true,
                      .tag = "tran1"});
}

// Puts a dropped piece back as it was laid out. Timers and transitions go first, so a drop still
// waiting cannot fire, and no tween can move the piece, after it has been put back.
void Obstruction::setDefault() {
    if (!hasSetDefault() || isGone()) return;
    timers = libFunction::removeArrayTimer(timers);
    libFunction::removeTransition(this);
    if (watch_) game::eachframe().remove(watch_);
    watch_.reset();
    // A speed left over from the last fall would otherwise be taken for the speed of the next
    // impact.
    lastVelocity_ = {};
    if (auto body = engine::physics::World::bodyOf(*this)) {
        body->setType(BodyType::Kinematic);
        body->setLinearVelocity(0, 0);
        body->setAngularVelocity(0);
    }
    rotation = drotation;
    x = dx, y = dy;
    // Arms the trigger again with its count at zero, so the stone needs the full number of touches
    // for the next drop.
    if (collider) collider->numCollide = 0, collider->isCollide = true;
    isDrop = isPlaySound = false;
    countCollide = 0;
}

void Obstruction::impact(const engine::Event& e) {
    // Sensors are left out, since the stone passes through them and strikes nothing.
    if (!contactCounts(Listener::StoneImpact, *this, e) || e.otherSensor) return;
    std::string kind = otherKind(e);
    if (kind != "obstructions" && kind != "ground") return;
    auto body = engine::physics::World::bodyOf(*this);
    if (!body || body->type() != BodyType::Dynamic) return;
    // The components are tested one by one: (100, -200) sounds because 200 is over 130, while
    // (100, 120) stays silent although its combined speed is about 156.
    if (std::abs(lastVelocity_.x) <= kImpactSpeed && std::abs(lastVelocity_.y) <= kImpactSpeed) return;
    double now = rt().now();
    // timeHeld starts as the time of construction, so hits in a stone's first 500 ms are silent as
    // well.
    if (now - timeHeld <= kImpactGap || isPlaySound) return;
    timeHeld = now;
    ++countCollide;
    // The flag silences later hits until setDefault() clears it.
    if (record.isPlayOnce) isPlaySound = true;
    const auto& sounds = record.audioName;
    // The first counted hit plays the second sound. Later ones play the third, if there is one and
    // the previous impact sound has ended; with two sounds the second is used again, and with
    // fewer a hit is silent.
    if (countCollide >= 2 && sounds.size() >= 3) {
        if (!channelPrev || !libAudio::checkActive(*channelPrev))
            playObjectSound(*this, sounds[2], false, channelPrev);
    } else if (sounds.size() >= 2) {
        playObjectSound(*this, sounds[1], false, channelPrev, true);
    }
}

} // namespace Objects
