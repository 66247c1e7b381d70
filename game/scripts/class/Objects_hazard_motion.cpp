// The moving hazards' motions. Every motion is a chain of "tran1" tweens (and, for the strikes, a
// cycle timer in the hazard's own list), all owned by the hazard, so that its pause, stop and
// removal reach each of them. Each action first cancels what the hazard had running.
#include "scripts/class/Objects_hazard_motion.h"

#include <cmath>

#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects_shapes.h"

namespace Objects {
namespace {

using engine::Prop;

constexpr double kPi = 3.14159265358979323846;
// Thrusts: the wait before going out, the way out and the way back (ms).
constexpr double kThrustWait = 200, kThrustOut = 2000, kThrustBack = 200;
// Strikes: a cycle lasts kStrikeCycle plus the back delay; a wind-up starts kWindUpAt into it.
constexpr double kStrikeCycle = 2400, kWindUpAt = 2200, kStrikeTime = 50;
// A full turn at speed s takes kTurn / |s| ms; a swing's quarter likewise.
constexpr double kTurn = 100000;
// The wait is taken before a leash's inward quarters only; the overlap is how far each link, in
// level pixels, reaches up over the piece it hangs from.
constexpr double kLeashWait = 50, kLinkOverlap = 5;
// Time per path point when the layout gives no usable `speed_move`.
constexpr double kPathPointTime = 500;

// Falls back both when the record has no feature and when the feature leaves this field empty, so
// callers need not test for either.
double featureOr(const std::optional<DataObjects::Feature>& f,
                 std::optional<double> DataObjects::Feature::*field, double fallback) {
    return f && (*f).*field ? *((*f).*field) : fallback;
}

// An index past the record's sounds is silent, so a record may list fewer sounds than its motion
// asks for.
void play(Obstruction& o, size_t index, bool loop = false) {
    if (index < o.record.audioName.size()) playObjectSound(o, o.record.audioName[index], loop);
}

// The tween takes a shared pointer to the hazard, so the hazard must already be held by one when
// its action runs.
engine::TweenPtr tween(Obstruction& o, engine::TweenOptions opt) {
    opt.tag = "tran1";
    return rt().tweens().to(o.scope(), o.shared_from_this(), std::move(opt));
}

// ---- Thrusts and strikes ----------------------------------------------------------------------------

struct Thrust {
    // All three are positions in the parent's coordinates; `windUp` lies on the far side of `rest`
    // from `out`.
    engine::Point rest, out, windUp;
    double backDelay = 1000;
    bool windsUp = false;
};

// Declared ahead because the two halves call each other: each one's completion starts the other,
// which keeps the thrust going until its tween is cancelled.
void thrustOut(Obstruction* o, Thrust t, double wait);
// The back delay is the time the piece stays thrust out. With the default of 1000, a round takes
// 200 + 2000 + 1000 + 200 = 3400 ms.
void thrustBack(Obstruction* o, Thrust t) {
    tween(*o, {.to = {{Prop::X, t.rest.x}, {Prop::Y, t.rest.y}},
               .time = kThrustBack,
               .delay = t.backDelay,
               .onStart = [o](engine::DisplayObject&) { play(*o, 0); },
               .onComplete = [o, t](engine::DisplayObject&) { thrustOut(o, t, kThrustWait); }});
}
// `wait` differs only for the first thrust, which adds the layout's `t_start`; later ones come
// from thrustBack with kThrustWait.
void thrustOut(Obstruction* o, Thrust t, double wait) {
    tween(*o, {.to = {{Prop::X, t.out.x}, {Prop::Y, t.out.y}},
               .time = kThrustOut,
               .delay = wait,
               .onStart = [o](engine::DisplayObject&) { play(*o, 1); },
               .onComplete = [o, t](engine::DisplayObject&) { thrustBack(o, t); }});
}

// There in kStrikeTime and back in as much, after the wait.
void jab(Obstruction* o, engine::Point to, engine::Point rest, double wait) {
    tween(*o, {.to = {{Prop::X, to.x}, {Prop::Y, to.y}},
               .time = kStrikeTime,
               .delay = wait,
               .onComplete = [o, rest](engine::DisplayObject&) {
                   // Started on completion rather than alongside, so that two tweens do not pull
                   // the same coordinates at once.
                   tween(*o, {.to = {{Prop::X, rest.x}, {Prop::Y, rest.y}}, .time = kStrikeTime});
               }});
}

// `wait` delays the first cycle only; the repeats pass 0. With a back delay of 1000 a cycle lasts
// 3400 ms: the wind-up runs from 2200 to 2300, the strike goes out at 3400 and is back at 3500,
// already 100 ms into the next cycle.
void strikeCycle(Obstruction* o, Thrust t, double wait) {
    double cycle = kStrikeCycle + t.backDelay;
    if (t.windsUp) jab(o, t.windUp, t.rest, wait + kWindUpAt);
    // The timer, not the end of a jab, sets the rhythm, so the jabs' own time does not lengthen
    // the cycle.
    o->timers.set("cycle", rt().timers().performWithDelay(o->scope(), wait + cycle, [o, t] {
        jab(o, t.out, t.rest, 0);
        strikeCycle(o, t, 0);
    }));
}

// Thrusts go along the piece's own rotation, measured from its home (dx, dy) and not from where it
// is now. At rotation 90 and distance 100, `out` is 100 px below home and `windUp` 20 px above it;
// a negative distance swaps the sides.
Thrust thrustOf(Obstruction& o, double distance) {
    double r = o.rotation * kPi / 180;
    engine::Point dir{std::cos(r), std::sin(r)};
    Thrust t;
    t.rest = {o.dx, o.dy};
    t.out = {o.dx + distance * dir.x, o.dy + distance * dir.y};
    t.windUp = {o.dx - distance / 5 * dir.x, o.dy - distance / 5 * dir.y};
    const auto& f = o.record.feature;
    // The layout's delay wins over the catalogue's, and 1000 ms stands in when neither has one.
    t.backDelay = numberOf(o.layout, "delay").value_or(featureOr(f, &DataObjects::Feature::delay, 1000));
    return t;
}

// ---- Turns, swings and the path ---------------------------------------------------------------------

void turnStep(Obstruction* o, double quarter, double stepDelay, double sign, int k) {
    // The target is an absolute angle (90, 180, 270, 360, or the negatives), so a step does not
    // pile up error from the one before.
    tween(*o, {.to = {{Prop::Rotation, 90.0 * k * sign}},
               .time = quarter,
               .delay = stepDelay,
               .onStart = [o](engine::DisplayObject&) { play(*o, 0); },
               .onComplete =
                   [o, quarter, stepDelay, sign, k](engine::DisplayObject&) {
                       // A full turn looks the same as none. Without going back to 0, the next
                       // target of 90 would spin the piece backwards from 360.
                       if (k == 4) o->rotation = 0;
                       turnStep(o, quarter, stepDelay, sign, k == 4 ? 1 : k + 1);
                   }});
}

// `quarter` is the time between the middle and one extreme, in ms; a full swing is four quarters
// plus two waits. The sign of `degrees` picks the side it swings to first.
struct Swing {
    double quarter = 1000, degrees = 45, wait = 0;
};
// Even phases go out to an extreme and slow down on the way; odd ones wait, then fall back to the
// middle gathering speed, as a pendulum does. With 45 degrees and a quarter of 1000 the piece is
// at 45, 0, -45 and 0 after 1, 2, 3 and 4 s; a leash adds its 50 ms before each inward quarter.
void swingPhase(Obstruction* o, Swing s, int phase) {
    static constexpr double kTargets[] = {1, 0, -1, 0};
    bool out = phase % 2 == 0;
    tween(*o, {.to = {{Prop::Rotation, kTargets[phase] * s.degrees}},
               .time = s.quarter,
               .delay = out ? 0 : s.wait,
               .easing = out ? engine::easing::outQuad : engine::easing::inQuad,
               .onStart =
                   [o, out](engine::DisplayObject&) {
                       if (out) play(*o, 0);
                   },
               .onComplete = [o, s, phase](engine::DisplayObject&) { swingPhase(o, s, (phase + 1) % 4); }});
}

// Walks the points in a ring: after the last it heads for the first again. `points` must not be
// empty, since it is indexed and its size is the divisor. Each leg takes the same time, so longer
// legs run faster.
void pathStep(Obstruction* o, std::vector<engine::Point> points, double each, size_t i) {
    // Copied out first, because the list itself is moved into the completion callback below.
    engine::Point to = points[i];
    tween(*o, {.to = {{Prop::X, to.x}, {Prop::Y, to.y}},
               .time = each,
               .onComplete = [o, points = std::move(points), each, i](engine::DisplayObject&) {
                   pathStep(o, points, each, (i + 1) % points.size());
               }});
}

// The layout's `move`: points as {"x", "y"} records or [x, y] pairs, in level pixels.
std::vector<engine::Point> pathOf(const nlohmann::json& layout) {
    // Entries of neither form are skipped, and a missing or non-array `move` gives an empty list,
    // which the caller takes as no path.
    std::vector<engine::Point> pts;
    auto it = layout.find("move");
    if (it == layout.end() || !it->is_array()) return pts;
    for (const auto& p : *it) {
        if (p.is_object() && numberOf(p, "x") && numberOf(p, "y"))
            pts.push_back({*numberOf(p, "x"), *numberOf(p, "y")});
        else if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
            pts.push_back({p[0].get<double>(), p[1].get<double>()});
    }
    return pts;
}

// The sign is kept, as it gives the direction. A layout speed of 0 counts as given and overrides
// the catalogue's, which leaves the piece still.
double speedOf(Obstruction& o, double fallback) {
    return numberOf(o.layout, "speed")
        .value_or(featureOr(o.record.feature, &DataObjects::Feature::speed, fallback));
}

// ---- The chain --------------------------------------------------------------------------------------

void addChain(Obstruction& o, const engine::GroupPtr& parent, DataObjects::Size shown) {
    if (!parent) return;
    int count = static_cast<int>(featureOr(o.record.feature, &DataObjects::Feature::length, 17));
    // Links take the catalogue's size, not the layout's; the shown size serves only when the
    // record has none.
    DataObjects::Size size = o.record.size.value_or(o.record.size_default.value_or(shown));
    auto& world = rt().service<engine::physics::World>();
    engine::ObjectPtr above = o.shared_from_this();
    double bottom = o.y + shown.height; // the piece hangs from its top edge
    for (int i = 0; i < count; ++i) {
        auto l = std::make_shared<engine::Image>(o.path(), size.width, size.height);
        l->x = o.x;
        // Links are placed by their centre. With `bottom` at 100 and a link 20 px high, the centre
        // is at 105, the link covers 95 to 115, the pivot sits at 95 and the next link starts from
        // 115.
        l->y = bottom - kLinkOverlap + size.height / 2;
        l->name = "obstructions";
        l->fields.set("isCollide", true);
        parent->insert(l);
        engine::physics::Fixture f;
        f.density = 2, f.friction = 0, f.bounce = 0, f.isSensor = true;
        if (!world.addBody(l, engine::physics::BodyType::Dynamic, {f})) break;
        // The first link is pinned to the hazard itself and each later one to the link before it,
        // so the chain trails the swinging piece.
        if (auto j = world.newPivotJoint(above, l, o.x, bottom - kLinkOverlap)) o.myJoints.push_back(j);
        o.link.push_back(l);
        above = l;
        bottom = l->y + size.height / 2;
    }
}

} // namespace

// Worked case: a `shake` piece 100 px high, unflipped, gets anchor (0.5, 0). It moves up 50 px to
// its top edge, and (0, 50) is returned to bring the fixtures back over the picture.
engine::Point applyAnchors(Obstruction& o, const Placement& p, DataObjects::Size shown) {
    const auto& f = o.record.feature;
    if (!f || (f->name != "rotate" && f->name != "shake" && f->name != "leash")) return {};
    double ax = f->anchorX.value_or(0.5);
    // A leash hangs from its top edge whatever the catalogue's anchorY says; addChain counts on
    // that when it works out the piece's lower end.
    double ay = f->name == "leash" ? 0 : f->anchorY.value_or(f->name == "shake" ? 0 : 0.5);
    if (ax == 0.5 && ay == 0.5) return {};
    o.anchorX = ax, o.anchorY = ay;
    double sx = shown.width * (ax - 0.5) * p.flipX, sy = shown.height * (ay - 0.5) * p.flipY;
    o.x += sx, o.y += sy;
    // Home has to move too, or it would still name the spot of the centred anchor.
    o.dx = o.x, o.dy = o.y;
    return {-sx, -sy};
}

// Call it after applyAnchors, since the chain is placed from the anchored position. The actions
// hold a plain pointer to the hazard that stores them, so a copy must not outlive it. Most layout
// values are read here once; a thrust's back delay and direction are read again at each start.
void setAction(Obstruction& o, const Placement& p, DataObjects::Size shown, const engine::GroupPtr& parent) {
    const auto& f = o.record.feature;
    if (!f) return;
    Obstruction* self = &o;
    // One mirrored axis reverses a thrust, two cancel out. Only thrusts and strikes use it.
    double flip = p.flipX * p.flipY < 0 ? -1 : 1;
    double tStart = numberOf(o.layout, "t_start").value_or(0);
    const std::string& name = f->name;
    if (name == "cay_thuc" || name == "luoi_dao") {
        // The catalogue's sign and the flip also apply to a distance from the layout: `dis` 60
        // with sign -1 and one flip is 60 again.
        double distance =
            numberOf(o.layout, "dis").value_or(f->distance.value_or(0)) * f->sign.value_or(1) * flip;
        o.action = [self, distance, tStart] {
            libFunction::removeTransition(self);
            self->x = self->dx, self->y = self->dy;
            thrustOut(self, thrustOf(*self, distance), tStart + kThrustWait);
        };
    } else if (name == "be_thuc" || name == "vo_dao") {
        double distance = f->distance.value_or(0) * flip;
        bool windsUp = name == "vo_dao";
        o.action = [self, distance, tStart, windsUp] {
            libFunction::removeTransition(self);
            self->x = self->dx, self->y = self->dy;
            Thrust t = thrustOf(*self, distance);
            t.windsUp = windsUp;
            strikeCycle(self, t, tStart);
        };
    } else if (name == "rotate") {
        double speed = speedOf(o, 100);
        auto stepDelay = numberOf(o.layout, "delay");
        // Having a delay at all, even 0, chooses quarter steps over the continuous turn.
        if (!stepDelay) stepDelay = f->delay;
        auto path = pathOf(o.layout);
        auto speedMove = numberOf(o.layout, "speed_move");
        o.action = [self, speed, stepDelay, path, speedMove] {
            libFunction::removeTransition(self);
            self->rotation = 0;
            if (speed != 0) {
                // Speed 100 gives 1000 ms for a turn, so 250 ms for each quarter step, its delay
                // not counted.
                double full = kTurn / std::abs(speed), sign = speed > 0 ? 1 : -1;
                if (stepDelay) {
                    turnStep(self, full / 4, *stepDelay, sign, 1);
                } else {
                    tween(*self, {.to = {{Prop::Rotation, 360 * sign}}, .time = full, .iterations = 0});
                    play(*self, 0, true);
                }
            }
            if (!path.empty()) {
                // `speed_move` sets the time of the whole ring, shared equally: 50 with four
                // points gives 2000 / 4 = 500 ms each. Its sign is ignored.
                double each = speedMove && *speedMove != 0 ? kTurn / std::abs(*speedMove) / path.size()
                                                           : kPathPointTime;
                // Runs beside the turn, as the two tween different properties, and also for a
                // piece whose speed is 0. The first leg leaves from wherever the piece stands.
                pathStep(self, path, each, 0);
            }
        };
    } else if (name == "shake" || name == "leash") {
        bool leash = name == "leash";
        double speed = speedOf(o, leash ? 50 : 100);
        Swing s;
        // A quarter of 0 marks a piece that does not swing; the action tests it before starting
        // any phase.
        s.quarter = speed != 0 ? kTurn / std::abs(speed) : 0;
        s.degrees = numberOf(o.layout, "degrees").value_or(f->degrees.value_or(45)) * (speed < 0 ? -1 : 1);
        s.wait = leash ? kLeashWait : 0;
        // Built at setup and not in the action, so that starting again does not hang a second
        // chain.
        if (leash) addChain(o, parent, shown);
        o.action = [self, s] {
            libFunction::removeTransition(self);
            self->rotation = 0;
            if (s.quarter > 0) swingPhase(self, s, 0);
        };
    }
}

} // namespace Objects
