#pragma once
// The game objects' common ground: the contract every actor of a level keeps with the level that
// owns it, the rule by which contacts count, the defence level's two collision filters, the sound
// helper that plays at a volume the level sets, the sprite with sequence completions, the feather
// burst and blood sheets, and the steps every constructor takes from a catalogue record.
//
// An actor is a display object that is also a GameObject: Actor<engine::Group> for the birds,
// predators, items and protected objects, Actor<engine::Image> for a hazard or a terrain piece.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/outline_set.h"
#include "engine/display/sprite.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/libPhysics/libPhysics.h"
#include "scripts/class/DataObjects.h"

namespace Objects {

// ---- The contract -------------------------------------------------------------------------------

class GameObject {
  public:
    virtual ~GameObject() = default;
    // The display object this actor is.
    virtual engine::DisplayObject& view() = 0;
    const engine::DisplayObject& view() const { return const_cast<GameObject*>(this)->view(); }

    bool isCollide = false;        // takes part in contacts
    libFunction::TimerList timers; // its own timers, emptied by stop
    double dx = 0, dy = 0;         // rest position
    engine::ObjectPtr object;      // the sprite or picture inside a group
    std::string type;              // a bird's or protected object's type, a hazard's feature
    int signDirection = 1, signDefault = 1;
    double dxScale = 1, dyScale = 1;
    std::optional<double> volume;   // the level's volume for its sounds; none: it makes none
    std::optional<int> channel;     // the channel of its sound now playing
    std::optional<int> channelPrev; // the channel it played on last

    // start: collides from now on. stop: no longer collides; its tweens and its picture's are
    // cancelled, its timers cancelled and the list emptied, its sound channel stopped; it stays
    // where it is. The kinds add their own behaviour to these.
    virtual void start();
    virtual void stop();
    virtual void pause() {}
    virtual void resume() {}
    // Cancels its timers for good (defence objects).
    virtual void destroy();

    // Removed from the display: list helpers, contacts and timers leave it alone.
    bool isGone() const { return !view().isLive(); }
};

template <class Base> class Actor : public Base, public GameObject {
  public:
    using Base::Base;
    engine::DisplayObject& view() override { return *this; }
};

// The game object a display object is, or null (a plain shape, or a removed actor's handle).
GameObject* gameObject(engine::DisplayObject* o);
// Whether it takes part in contacts now: an actor's flag, or the field "isCollide" of the plain
// shapes the levels name themselves (checkpoints, the exit, walls, the ground). Never once removed.
bool collides(const engine::DisplayObject& o);

// ---- Contacts -----------------------------------------------------------------------------------

// Who listens to a contact. The rule: only the "began" phase counts, and only while both sides
// collide. A protected object tests its own flag always and the other side's only for "boot", "luoi"
// and "stone"; a falling stone tests only its own; a stone hazard's impact sound tests neither.
enum class Listener { Ordinary, Protected, FallingStone, StoneImpact };
bool contactCounts(Listener who, const engine::DisplayObject& self, const engine::Event& collision);
// The collision kind of the other side of a collision event ("" once it is gone).
std::string otherKind(const engine::Event& collision);

// ---- Collision filters ----------------------------------------------------------------------------

// The defence level's filters, built when the module loads: "bird" category 2 meets the plain
// bodies and the eggs (mask 5); "egg" category 4 meets the plain bodies and the birds (mask 3). Two
// birds never touch, nor do two eggs.
const libPhysics::FilterMap& filter2();

// Loads the module: builds filter2 (the start-up does this right after the catalogue).
void load();
bool loaded();

// ---- Sounds ---------------------------------------------------------------------------------------

// Plays one of the object's sounds at its own volume. Nothing unless the sound is loaded under that
// name, the object has a volume, and the volume is above 0 or the sound loops (a silent loop starts
// so that a later volume makes it heard). A named channel that is busy is taken only with the
// exclusive flag. `channel` becomes the channel played on (none when nothing played) and goes away
// when that play completes; `channelPrev` becomes the given channel, else the one just used.
void playObjectSound(GameObject& obj, const std::optional<std::string>& name, bool loop = false,
                     std::optional<int> channel = std::nullopt, bool exclusive = false);

// Each sound of the list that `audio` of global does not hold yet, loaded from the effect folder
// and kept for the rest of the run (a missing file is kept as silence).
void loadSounds(const std::vector<std::string>& names);

// ---- Sprites --------------------------------------------------------------------------------------

// A sprite whose sequences can report their end.
class ObjectSprite : public engine::Sprite {
  public:
    using engine::Sprite::Sprite;

  private:
    friend void setSequence(ObjectSprite&, const std::string&, std::function<void(engine::Event&)>);
    friend std::shared_ptr<ObjectSprite> newSprite(std::vector<engine::SpriteSequence>);
    std::function<void(engine::Event&)> whenEnded_;
    std::string endedFor_;
};
using SpritePtr = std::shared_ptr<ObjectSprite>;

// A sprite on the sequences, advanced by the runtime, showing the first frame of the first.
SpritePtr newSprite(std::vector<engine::SpriteSequence> sequences);
// Sets the named sequence and plays it. When a sequence with a finite loop count ends, the
// completion gets the sprite event; setting another sequence drops a completion not yet called.
void setSequence(ObjectSprite& sprite, const std::string& name,
                 std::function<void(engine::Event&)> onComplete = nullptr);

// ---- Effect sheets --------------------------------------------------------------------------------

struct SheetGrid {
    const char* path;
    double frameWidth, frameHeight;
    int frames, columns, rows;
};
// The feather burst: 15 frames of 208 x 171 in 5 columns and 3 rows.
inline constexpr SheetGrid kHairSheet{"images/hair_bird_sheet.png", 208, 171, 15, 5, 3};
// Blood: 18 frames of 147 x 162 in 6 columns and 3 rows; green 1-9, red 10-18.
inline constexpr SheetGrid kBloodSheet{"images/blood_sheet.png", 147, 162, 18, 6, 3};

// A defence predator's stun stars: 20 frames of 95 x 40 in 5 columns and 4 rows.
inline constexpr SheetGrid kDizzySheet{"images/dizzy_sheet.png", 95, 40, 20, 5, 4};

engine::SheetPtr newHairSheet();
engine::SheetPtr newBloodSheet();
// The stars circling, all 20 frames in 700 ms, for ever.
SpritePtr newDizzySprite();
// The burst's sequence under a name: frames 1 to 15 once in 600 ms.
engine::SpriteSequence hairSequence(const engine::SheetPtr& sheet, const std::string& name = "explosion");
// "red" (frames 10 to 18) and "green" (1 to 9), each for ever, 400 ms a cycle; "red" first.
std::vector<engine::SpriteSequence> bloodSequences(const engine::SheetPtr& sheet);

// ---- Building from a catalogue record ------------------------------------------------------------

// Where and how a layout record places its object.
struct Placement {
    double x = 0, y = 0;
    std::optional<double> width, height;
    double rotation = 0;
    int flipX = 1, flipY = 1; // -1 for "hoz" and "ver" mirroring
};
// The layout record's x, y, width, height, rotation and flip (values of another form are absent).
Placement placementOf(const nlohmann::json& layout);
// The shown size: the layout's width and height, else the record's size, else its art size.
DataObjects::Size shownSize(const Placement& p, const DataObjects::Record& record);
// The body factors of hazards, terrain pieces and items: shown size over art size per axis, with
// the flip sign of that axis.
std::pair<double, double> bodyScale(const Placement& p, const DataObjects::Record& record);
// The record's physicsData as a body description: an outline name, or the box or circle of a body
// table (art pixels, a fixture of the physics defaults); nothing without physicsData.
libPhysics::BodyShape bodyShape(const DataObjects::PhysicsData& data);
// Gives the object the body of its record's physicsData scaled by sx, sy; an outline name is
// looked up in the set given, else in the shared set, and a name the set lacks gives no body.
void addRecordBody(const engine::ObjectPtr& object, engine::physics::BodyType type,
                   const DataObjects::PhysicsData& data, double sx, double sy,
                   const outlines::OutlineSet* set = nullptr);

} // namespace Objects
