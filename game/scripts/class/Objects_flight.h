#pragma once
// The flight level's own objects: the birds the player steers (also the menu's bird, without a
// body), the item pickups that glow until a bird eats them, and the terrain pieces, whose outlines
// kill a bird that touches them.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/particles/emitter.h"
#include "scripts/class/Objects.h"

namespace Objects {

class FlightBird : public Actor<engine::Group> {
  public:
    SpritePtr sprite; // also `object`
    engine::ObjectPtr food, hair_explosion;
    SpritePtr hair;
    bool isFood = false, faceLeft = false, isMaster = false, hasBody = false;
    // Flock offsets from the male and from the mate, and the spring of the touch joint.
    double disX = 0, disY = 0, disX2 = 0, disY2 = 0, dampingRatio = 1;
    engine::physics::JointPtr touchJoint;
    engine::TimerPtr timer; // the start timer
    // The group that owns the bird: its isGameover keeps the bird's death silent.
    std::function<bool()> ownerIsGameover;

    void setSequence(const std::string& name, std::function<void(engine::Event&)> onComplete = nullptr);
    void die();
    void setDirection(double x);
    void start(std::optional<double> delay);
    void start() override { start(std::nullopt); }
    void stop() override;
    void pause() override;
    void resume() override;
    // A new touch joint at the bird's place (the flock's spring).
    void newJointTouch();
};
using FlightBirdPtr = std::shared_ptr<FlightBird>;

// A bird in the owner group's `physics` group from the options (type, x, y, isFood, flip; any value
// that is not an object counts as an empty record: a male). Without a body for the menu.
FlightBirdPtr newBird(const engine::GroupPtr& physics, const nlohmann::json& options, bool noBody = false);

class Item : public Actor<engine::Group> {
  public:
    DataObjects::ItemRecord record;
    std::string nameObj;
    double score = 0;
    engine::EmitterPtr emitter;
    void start() override;
    void stop() override;
    // Collected: counts once, vanishes in 200 ms.
    void eat();
};
using ItemPtr = std::shared_ptr<Item>;

// The item of a layout record, or null for a name the catalogue lacks.
ItemPtr newItem(const engine::GroupPtr& parent, const nlohmann::json& layout);

class ObjectMap : public Actor<engine::Image> {
  public:
    using Actor<engine::Image>::Actor;
    std::string nameObj;
    void start() override { isCollide = true; }
    void resume() override { isCollide = true; }
    void pause() override { isCollide = false; }
    void stop() override { isCollide = false; }
};
using ObjectMapPtr = std::shared_ptr<ObjectMap>;

// A terrain piece of the level being played; its body is the level's outline (else the shared
// set's) of its catalogue name, none without a record or outline.
ObjectMapPtr newObjectMap(const engine::GroupPtr& parent, const nlohmann::json& layout, int level);

} // namespace Objects
