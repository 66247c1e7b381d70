#pragma once
// The flight level's predators (collision kind "boot"): creatures that kill a bird on contact and
// move on their own. A hanging spider sways on its thread and now and then climbs and drops back,
// seen through a mask that stays still in the cave; a bat, a cat or a crawling spider patrols
// between two turning points, facing the way it goes. Their sounds play at the volume the level
// gives them from their distance to the male bird.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scripts/class/Objects.h"

namespace Objects {

class Boot : public Actor<engine::Group> {
  public:
    std::string nameObj;
    DataObjects::BootRecord record; // a copy of the catalogue's
    nlohmann::json layout;
    SpritePtr sprite; // also `object`
    std::string direction = "left";
    double speed = 10;     // hundredths of a pixel per ms
    double sx = 1, sy = 1; // the sprite's scale: shown size over art size
    double dmaskY = 0;     // where the mask rests (group units)
    bool hasBody = false;  // built with a body (turns rebuild it)
    // The body's corners about the predator's position, unturned (none without a body): what a
    // bird can touch, which may be much smaller than its picture.
    std::vector<engine::Point> bodyCorners;
    // Whether the level is over or reviving: a move sound due then stays silent.
    std::function<bool()> isGameover;

    bool isMoveUpDown() const { return record.isMoveUpDown; }
    // The rest position, and the predator moved there.
    void setPosition(double x = 0, double y = 0);
    // Faces that way ("left" or "right") and, with a body, rebuilds it mirrored to match.
    void turn(const std::string& to);

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;

  private:
    friend std::shared_ptr<Boot> newBoot(const engine::GroupPtr&, std::function<bool()>,
                                         const nlohmann::json&, bool);
    void addOwnBody();
    void sway(bool out);
    void climb();
    void sinkBack();
    void patrolLeg(bool right);
    void armMoveSound();
};
using BootPtr = std::shared_ptr<Boot>;

// The predator of a layout record of `boots` in the level's physics group, or null for a name the
// catalogue lacks. isGameover is the level's flag; noBody builds it without a body (it never
// touches a bird).
BootPtr newBoot(const engine::GroupPtr& physics, std::function<bool()> isGameover,
                const nlohmann::json& layout, bool noBody = false);

// The walker rule: keeps a walker on what it stands on, turning it round when its bounds pass
// either edge of the ground's bounds. True when it turned.
bool keepOnGround(Boot& walker, const engine::DisplayObject& ground);

} // namespace Objects
