#pragma once
// The nest-defence level's own objects: the birds the player sends about (Objects_defence_bird.cpp),
// what they guard (Objects_defence_egg.cpp), the stones that fall from the sky, and the contract a
// predator keeps with them. Each object is given the level it plays in through DefenceHost, the
// few things of the game group it uses.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/particles/emitter.h"
#include "libraries/eachframe/eachframe.h"
#include "scripts/class/Objects.h"
#include "scripts/class/levelData.h"

namespace Objects {

class ProtectedObject;
class DefencePredator;

// What the arena's objects use of their level (the game group implements it).
class DefenceHost {
  public:
    virtual ~DefenceHost() = default;
    virtual engine::GroupPtr physicsGroup() = 0;
    virtual engine::GroupPtr lightGroup() = 0;
    virtual double viewContentWidth() const = 0;
    virtual double viewContentHeight() const = 0;
    virtual double centerPoint() const = 0;
    // A score pop-up (kind 2 a kill, else a hit) at arena (x, y); a combo text for a count.
    virtual void addScore(double score, double x, double y, int kind) = 0;
    virtual void addCombo(int count) = 0;
    virtual void gameover(bool shake) = 0;
    // A protected object is lost: its slot in `egg` is emptied.
    virtual void clearEgg(int index) = 0;
    // The mate's heart strip.
    virtual void setHp(int hp) = 0;
    // A bird entered a stone hazard's trigger rectangle.
    virtual void stoneTrigger(engine::DisplayObject& trigger) = 0;
    // What the predators use: the guarded objects by slot (null once lost), the effects layer, the
    // ground's left and right edges, whether the game is over, and a wave slot to fill (from 1).
    virtual const std::vector<std::shared_ptr<ProtectedObject>>& eggList() const = 0;
    virtual engine::GroupPtr effectGroup() = 0;
    virtual std::pair<double, double> groundEdges() const = 0;
    virtual bool over() const = 0;
    virtual void setBoot(int index, std::shared_ptr<DefencePredator> boot) = 0;
    // A predator was pecked down (it dies or flees), counted once however many birds pecked it.
    virtual void predatorFell() {}
};

// What the birds and the protected objects use of a predator; the predators build on it.
class DefencePredator : public Actor<engine::Group> {
  public:
    DefencePredator() { name = "boot"; }
    double _xShape = 0, _widthShape = 0, _heightShape = 0;
    std::string effectBlood = "red";
    double score_hit = 0, score_die = 0;
    virtual void start(std::optional<double> delay) {
        (void)delay;
        GameObject::start();
    }
    void start() override { start(std::nullopt); }
    // A bird pecks it: it holds still and lets go of what it carries.
    virtual void beingAttack() {}
    // One peck; true when this peck killed it or it is out of play without hit points.
    virtual bool setHP(int change, int direction) = 0;
    // The pecking ended: it recovers and hunts again.
    virtual void moveAfterAttack() {}
    // A protected object touched it (a theft) / the mate touched it (a bite).
    virtual void drag(ProtectedObject&) {}
    virtual void eat(ProtectedObject&) {}
};
using DefencePredatorPtr = std::shared_ptr<DefencePredator>;

// The predator of a wave entry, in slot `index` (from 1), built waiting out of sight; null when the
// catalogue has no record of the entry's name (Objects_defence_boot.cpp).
DefencePredatorPtr newBoot2(DefenceHost& level, const engine::GroupPtr& layer,
                            const levelData::WaveEntry& entry, int index);

// Helpers the arena's files share: a whole number from lo to hi (both in), an effect of `audio` of
// global played by name (nothing when it is not loaded), the physics world of this run.
int wholeBetween(int lo, int hi);
std::optional<int> playEffect(const std::string& name, std::optional<int> channel = std::nullopt,
                              bool exclusive = false);
engine::physics::World& physicsWorld();

// ---- Protected objects -----------------------------------------------------------------------------

class ProtectedObject : public Actor<engine::Group> {
  public:
    ProtectedObject() { name = "egg"; }
    levelData::Protect protect; // the level's record, defaults filled in
    SpritePtr sprite;           // also `object`
    SpritePtr effectBlood;      // the mate only
    engine::EmitterPtr emitter;
    int index = 1;
    double radius = 28, _widthShape = 36, _heightShape = 48;
    std::optional<int> hp;
    bool isDrag = false, isDrag2 = false, isEnded = false, isEat = false;
    engine::TweenPtr tweenJump;
    DefenceHost* level = nullptr;

    bool isBird() const { return type == "bird"; }
    bool isMate() const { return type == "female"; }
    void setSequence(const std::string& name, std::function<void(engine::Event&)> onComplete = nullptr);
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;
    void beingDrag();
    void unDrag();
    // One bite on the mate; true when it took her last hit point.
    bool begingEat();
    void moveRandom();

  private:
    friend std::shared_ptr<ProtectedObject> newEgg(DefenceHost&, const levelData::Protect&, int);
    void contact(engine::Event& e);
    void lose();
    void walk();
    void scheduleHop();
    void waitThenWander(double ms);
    engine::ListenerId contactId_ = 0, preId_ = 0;
    std::set<std::string> sequenceNames_;
};
using ProtectedObjectPtr = std::shared_ptr<ProtectedObject>;

// One protected object of the level's record in slot `index`, built still and not colliding.
ProtectedObjectPtr newEgg(DefenceHost& level, const levelData::Protect& protect, int index);

// ---- Falling stones ----------------------------------------------------------------------------------

class FallingStone : public Actor<engine::Image> {
  public:
    using Actor<engine::Image>::Actor;
    DataObjects::ObstructionRecord record;
    double stoneScale = 0.22;
    double removeBelow = 0; // a stone without an outline is taken away below this y
    // Breaks: the broken picture or two shards, then gone.
    void broken();
};
using FallingStonePtr = std::shared_ptr<FallingStone>;

// A stone of the record named by the setting at (x, y) in the layer, falling, a sensor.
FallingStonePtr newFallingStone(const engine::GroupPtr& layer, const levelData::Stone& setting, double x,
                                double y, double arenaHeight);

// ---- Birds ---------------------------------------------------------------------------------------------

class DefenceBird : public Actor<engine::Group> {
  public:
    SpritePtr sprite, effectBlood, hair; // sprite is also `object`
    engine::GroupPtr groupLight;         // the latest light streak
    std::string lightImage;
    double speed = 3, _widthShape = 64, _heightShape = 64, paddingBottom = 80;
    bool isReturnNest = false, isStart = false, isMove = false, isAttack = false, isDrag = false,
         isDropDown = false, isStand = false, isGround = false, isFocus = false;
    std::weak_ptr<DefencePredator> bootCollide;
    std::weak_ptr<ProtectedObject> objEgg;
    engine::TweenPtr _tweenFly;
    int combo = 0;
    DefenceHost* level = nullptr;

    void setSequence(const std::string& name, std::function<void(engine::Event&)> onComplete = nullptr);
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;
    void destroy() override;
    // A flight order; false when refused (out of play, or within reach of the predator it pecks).
    bool move(engine::Point target, const ProtectedObjectPtr& egg = nullptr,
              std::function<void()> arrived = {});
    void returnNest();
    void exitNest();
    void drag();
    void attack();
    void dropDown();
    void stand();
    void die();
    void frame();

  private:
    friend std::shared_ptr<DefenceBird> newBird2(DefenceHost&, const std::string&);
    void contact(engine::Event& e);
    void drawLight(engine::Point target, double d, double t, double angle);
    void cancelTweens();
    void haltBody();
    void face(double x);
    void peck();
    void endFetch();
    void recoverPredator();
    engine::ListenerId contactId_ = 0;
    std::shared_ptr<std::function<void()>> frameListener_;
    int pecks_ = 0;
};
using DefenceBirdPtr = std::shared_ptr<DefenceBird>;

// A bird of the type ("female" the mate's art, anything else the male's), built still, not in play.
DefenceBirdPtr newBird2(DefenceHost& level, const std::string& type);

} // namespace Objects
