// A flight level's steering by touch, the flock on its springs, the camera and the positional volume.
#include <cmath>

#include "engine/physics/physics.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/global.h"

namespace Game {

// Averages the positions of the whole flock, in the birds' own coordinates. An empty flock gives
// 0,0 instead of dividing by zero; birds at x 100 and 300 give 200.
engine::Point FlightGame::centroid() const {
    engine::Point c{0, 0};
    if (birds.empty()) return c;
    for (const auto& b : birds)
        c.x += b->x, c.y += b->y;
    return {c.x / birds.size(), c.y / birds.size()};
}

namespace {
// The bird on the far side of the touch is not searched for: a touch left of the centroid picks
// birds[1], one right of it or exactly on it picks birds[0]. With fewer than two birds the leader
// stays as it is.
void chooseLeader(FlightGame& g, double x) {
    if (g.birds.size() < 2) return;
    g.leader = x < g.centroid().x ? g.birds[1].get() : g.birds[0].get();
}
// Looks up with find, since operator[] would add an empty entry for an unknown name. Callers test
// for null before playing.
engine::SoundHandle sound(const char* name) {
    auto& a = game::global().audio;
    auto it = a.find(name);
    return it == a.end() ? nullptr : it->second;
}
} // namespace

bool FlightGame::touch(engine::Event& e) {
    // The first finger down owns the steering until it is lifted; events of other fingers are
    // consumed without effect. It is claimed even while playInput is off, and the release branch
    // ignores playInput, so the claim is given up in either case.
    if (e.phase == "began" && !steeringTouch) steeringTouch = e.id;
    if (!steeringTouch || e.id != *steeringTouch) return true;
    auto p = groupGameView->contentToLocal(e.x, e.y);
    if (e.phase == "began") {
        if (!playInput) return true;
        sinking = false;
        // A sink started by frame() tweens the leader's y, which would work against the new
        // steering if it were left running.
        for (auto& b : birds) {
            if (auto body = engine::physics::World::bodyOf(*b)) body->setLinearVelocity(0, 0);
            libFunction::removeTransition(b.get());
        }
        // A touch far from the last released target, on either axis, starts slowly again. A nearby
        // one keeps the speed that has been built up, so short lifts of the finger do not stall
        // the flock.
        if (lastTarget && (std::abs(p.x - lastTarget->x) > Steering::kResetDistance ||
                           std::abs(p.y - lastTarget->y) > Steering::kResetDistance))
            factor = Steering::kFactorMin;
        hasSteered = true;
        target = p;
        chooseLeader(*this, p.x);
        if (auto s = sound("fly2")) Function::playSound(s);
    } else if (e.phase == "moved") {
        if (!playInput) return true;
        target = p;
        chooseLeader(*this, p.x);
    } else {
        // The target must be copied before it is reset: frame() coasts towards lastTarget while
        // the factor is still above its minimum.
        lastTarget = target;
        target.reset();
        steeringTouch.reset();
    }
    return true;
}

// Moves the leader by a fraction of the distance from the centroid, not from the leader itself, to
// the target. With the centroid at 0,0, a target at 300,400 and a factor of 0.1, the distance is
// 500, the step 50 and the leader moves by 30,40.
void FlightGame::moveLeader(const engine::Point& to, bool grow) {
    auto c = centroid();
    double dxT = to.x - c.x, dyT = to.y - c.y;
    double dist = std::hypot(dxT, dyT);
    double step = dist * factor;
    // Tiny steps count as none, so the leader rests near the target and keeps its facing. The test
    // of dist below also guards the division.
    if (step < Steering::kSmallestStep) step = 0;
    double sx = 0, sy = 0;
    if (step > 0 && dist > 0) {
        sx = dxT / dist * step, sy = dyT / dist * step;
        leader->x += sx, leader->y += sy;
        if (leader->touchJoint) leader->touchJoint->setTarget(leader->x, leader->y);
        if (sx != 0) leader->setDirection(leader->x + sx);
    }
    // While coasting, frame() lowers the factor on the same tickTime, so growth here would work
    // against it.
    if (!grow) return;
    double now = rt().now();
    if (now - tickTime > Steering::kGrowTick) {
        tickTime = now;
        factor += Steering::kGrow;
        if (factor >= Steering::kFactorMax) {
            factor = Steering::kFactorMax;
            // Once the factor is at its maximum, a wing beat may sound on each growth tick,
            // provided the leader really moved and channel 5 is free.
            if ((std::abs(sx) >= Steering::kWingBeatStep || std::abs(sy) >= Steering::kWingBeatStep) &&
                !libAudio::checkActive(5))
                if (auto s = sound("fly2")) Function::playSound(s, libAudio::PlayOptions{.channel = 5});
        }
    }
}

// Returns to the state before the first touch. With hasSteered false, frame() cannot start a sink
// until the player has steered.
void FlightGame::clearSteering() {
    target.reset();
    lastTarget.reset();
    playInput = false;
    hasSteered = sinking = false;
    factor = Steering::kFactorMin;
    if (!birds.empty()) leader = birds[0].get();
}

// The order matters: the leader moves and is clamped first, then the others are placed from its
// final position, and camera and volumes come last.
void FlightGame::frame() {
    if (birds.empty()) return;
    if (playInput) {
        for (auto& b : birds)
            b->toFront();
        if (target) {
            moveLeader(*target, true);
        } else {
            double now = rt().now();
            if (now - tickTime > Steering::kDropTick) {
                tickTime = now;
                factor = std::max(Steering::kFactorMin, factor - Steering::kDrop);
            }
            // After a release the leader glides on with a shrinking factor. When that reaches the
            // minimum the sink starts, and sinking keeps it from being started again every frame.
            if (lastTarget && factor > Steering::kFactorMin) {
                moveLeader(*lastTarget, false);
            } else if (hasSteered && !sinking) {
                sinking = true;
                // Time is distance over speed, so the sink is equally fast from any height; the
                // max keeps the time from going negative below H.
                double dist = std::max(0.0, H - leader->y);
                rt().tweens().to(
                    leader->shared_from_this(),
                    {.to = {{engine::Prop::Y, H}}, .time = dist / Steering::kSinkSpeed, .tag = "tran1"});
            }
        }
    }
    if (playInput) {
        leader->x = std::clamp(leader->x, Steering::kMargin, W - Steering::kMargin / worldScaleX);
        leader->y = std::clamp(leader->y, Steering::kMargin, H - Steering::kMargin);
    }
    if (birds.size() > 1) {
        bool maleLeads = leader->isMaster;
        for (auto& b : birds) {
            // Each bird keeps its slot relative to the leader's slot, and isMaster chooses which
            // set of offsets applies. With the leader at x 500 and offset 20, a bird with offset
            // -60 aims at 420. For the leader itself the offsets cancel out.
            if (b->touchJoint)
                b->touchJoint->setTarget(leader->x + (maleLeads ? b->disX : b->disX2) -
                                             (maleLeads ? leader->disX : leader->disX2),
                                         leader->y + (maleLeads ? b->disY : b->disY2) -
                                             (maleLeads ? leader->disY : leader->disY2));
            if (b.get() != leader && b->signDirection != leader->signDirection) {
                b->signDirection = leader->signDirection;
                b->xScale = b->dxScale * b->signDirection * b->signDefault;
            }
        }
    }
    cameraStep();
    positionalVolume();
}

void FlightGame::cameraStep() {
    if (birds.empty() || !leader) return;
    auto& sc = game::screen();
    auto c = centroid();
    // The centroid's screen position is derived from the leader's: its own offset is taken out and
    // the centroid's put in. Only x is scaled by worldScaleX.
    auto onScreen = leader->parent() ? leader->parent()->localToContent(leader->x, leader->y)
                                     : engine::Point{leader->x, leader->y};
    double fx = onScreen.x - leader->x * worldScaleX + c.x * worldScaleX;
    double fy = onScreen.y - leader->y + c.y;
    prevX = groupGameView->x, prevY = groupGameView->y;
    double x = groupGameView->x, y = groupGameView->y;
    // The view stays still until the centroid comes within the dead zone of a side, then shifts by
    // the overshoot. With OX 0, a screen 1000 wide and a zone of 300, a centroid at 750 moves the
    // view by -50.
    if (fx > sc.OX + sc.W - Steering::kDeadZoneX)
        x -= fx - (sc.OX + sc.W - Steering::kDeadZoneX);
    else if (fx < sc.OX + Steering::kDeadZoneX)
        x += sc.OX + Steering::kDeadZoneX - fx;
    // Keeps the level's edges outside the screen. The outer max is applied last, so the lower
    // bound wins if the two ever cross.
    x = std::max(std::min(x, sc.OX - Steering::kEdge), sc.OX + sc.W - W * worldScaleX + Steering::kEdge);
    if (fy > sc.OY + sc.H - Steering::kDeadZoneY)
        y -= fy - (sc.OY + sc.H - Steering::kDeadZoneY);
    else if (fy < sc.OY + Steering::kDeadZoneY)
        y += sc.OY + Steering::kDeadZoneY - fy;
    y = std::max(std::min(y, sc.OY - Steering::kEdge), sc.OY + sc.H - H + Steering::kEdge);
    groupGameView->x = x, groupGameView->y = y;
    // Layers receive the shift left after clamping, with the sign turned round: a view that moved
    // by -50 passes 50, and one held at an edge passes 0.
    for (auto& [n, layer] : groupParallax)
        if (layer) layer->move(prevX - x, prevY - y);
}

// Volume falls linearly with the distance from birds[0], whichever bird leads: a base of 0.8 gives
// 0.4 at half of kSilentDistance and 0 from there on out. It is stored even without a channel,
// because playObjectSound() reads it when a sound starts.
void FlightGame::positionalVolume() {
    if (birds.empty()) return;
    const auto& male = *birds[0];
    double base = game::global().setting.volumeSound;
    auto apply = [&](Objects::GameObject& o) {
        const auto& v = o.view();
        double d = std::hypot(v.x - male.x, v.y - male.y);
        double vol = isGameover ? 0 : std::max(0.0, base * (1 - d / Steering::kSilentDistance));
        o.volume = vol;
        if (o.channel) libAudio::setVolume(*o.channel, vol);
    };
    eachLive(obstructions, apply);
    eachLive(boots, apply);
}

} // namespace Game
