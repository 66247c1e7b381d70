#pragma once
// Hazards: the pieces of a cave or an arena that kill a bird on contact (collision kind
// "obstructions"). Their catalogue feature sets what they do: blades and poles that thrust out and
// back, wheels that turn, pendulums that swing (one with a hanging chain), and stones and trees that
// hang still until a bird passes under them, or until an arena is won, and then fall or sink. A
// piece without a feature is a still obstacle; a name the catalogue lacks is one too, with a body
// traced from its picture.
//
// The levels drive them through the object contract (start, pause, resume, stop) and, for what can
// fall, through three calls: `hasDrop` (whether it can come down at all), `drop` (bring it down:
// the flight level on a bird entering the trigger, the arena with the force flag at its win) and
// `setDefault` (put it back after a lost life, only where the layout lets it).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "libraries/eachframe/eachframe.h"
#include "scripts/class/Objects.h"

namespace Objects {

class Obstruction;

// The invisible area under a hanging stone: a bird entering it counts towards the stone's fall.
class StoneTrigger : public Actor<engine::Rect> {
  public:
    using Actor<engine::Rect>::Actor;
    std::weak_ptr<Obstruction> stone;
    int numCollide = 0;
    // The trigger stays armed through the level's pauses: the world does not step meanwhile.
    void start() override { isCollide = true; }
    void stop() override { isCollide = false; }
};
using StoneTriggerPtr = std::shared_ptr<StoneTrigger>;

class Obstruction : public Actor<engine::Image> {
  public:
    using Actor<engine::Image>::Actor;

    std::string nameObj;                   // the catalogue name laid out
    DataObjects::ObstructionRecord record; // a copy; empty for a name the catalogue lacks
    bool hasRecord = false;
    nlohmann::json layout; // the layout record it was built from
    double drotation = 0;
    // The feature's behaviour, run by start (none for a still piece and for stones).
    std::function<void()> action;

    // Stones.
    bool isDrop = false, isPlaySound = false, reset = true;
    int countCollide = 0;
    double timeHeld = 0; // engine time of the last impact sound (of the build, before any)
    StoneTriggerPtr collider;

    // A swinging piece's chain.
    std::vector<engine::ObjectPtr> link;
    std::vector<engine::physics::JointPtr> myJoints;

    // Whether drop brings the piece down: a stone with a trigger area, or a piece laid out with
    // `y_down` (it sinks).
    bool hasDrop() const { return dropForm_ != DropForm::None; }
    // Whether setDefault puts it back: a stone whose layout lets it be reset.
    bool hasSetDefault() const { return isStone_ && reset; }

    // A triggered stone counts an entry and falls once the count reaches the layout's `num` (or at
    // once with the force flag), after the layout's `time` or the time given. A sinking piece sinks
    // once, after its own `time`, whatever it is given. Nothing once it has dropped.
    void drop(bool force = false, std::optional<double> time = std::nullopt);
    // Hangs the stone again where it was built, re-armed; nothing unless hasSetDefault().
    void setDefault();

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;

  private:
    friend std::shared_ptr<Obstruction> newObstruction(const engine::GroupPtr&, const nlohmann::json&,
                                                       const DataObjects::ObstructionRecord*);
    enum class DropForm { None, Fall, Sink };
    DropForm dropForm_ = DropForm::None;
    bool isStone_ = false;
    engine::Point lastVelocity_; // px/s, as the stone moved before the step now being reported
    game::EachFrameListener watch_;

    void fall();
    void sink();
    void impact(const engine::Event& e);
    void setLinksColliding(bool on);
};
using ObstructionPtr = std::shared_ptr<Obstruction>;

// The hazard of a layout record in the parent group (the level's physics group).
ObstructionPtr newObstruction(const engine::GroupPtr& parent, const nlohmann::json& layout);
// The same from the record given (null: a name the catalogue lacks), whatever the catalogue holds.
ObstructionPtr newObstruction(const engine::GroupPtr& parent, const nlohmann::json& layout,
                              const DataObjects::ObstructionRecord* record);

// What a bird entering a trigger area does: the stone above it counts the entry. Anything that is
// not a trigger area is left alone.
void triggerStone(engine::DisplayObject& trigger);

} // namespace Objects
