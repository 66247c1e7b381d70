#pragma once
// A flight level: the flock steered through a scrolling cave to its exit door, with lives,
// checkpoints, goal items and coins. Construction and lifecycle in Game_flight.cpp, steering, flock
// and camera in Game_flight_steer.cpp, contacts and the two ends in Game_flight_end.cpp.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/geometry.h"
#include "libraries/eachframe/eachframe.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/libUI/libUI.h"
#include "scripts/class/Game.h"
#include "scripts/class/Objects_flight.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/UI_Game_scenery.h"

namespace Game {

// Steering constants (units per frame step, ms, level px).
struct Steering {
    static constexpr double kFactorMin = 0.001, kFactorMax = 0.03, kGrow = 0.003, kDrop = 0.001;
    static constexpr double kGrowTick = 30, kDropTick = 20, kResetDistance = 150, kSmallestStep = 0.1;
    static constexpr double kWingBeatStep = 5, kMargin = 20, kSinkSpeed = 0.03;
    static constexpr double kDeadZoneX = 500, kDeadZoneY = 300, kEdge = 15, kSilentDistance = 1000;
};

class FlightGame : public GameGroup {
  public:
    std::map<int, UI_Game::ParallaxLayerPtr> groupParallax;
    engine::GroupPtr groupGameView, groupPhysics;
    double prevX = 0, prevY = 0, _viewContentWidth = 0, _viewContentHeight = 0;
    std::vector<engine::ObjectPtr> ornaments, checkpoints;
    std::vector<std::shared_ptr<Objects::GameObject>> boots, obstructions;
    std::vector<Objects::ItemPtr> items;
    std::vector<Objects::ObjectMapPtr> maps;
    engine::GroupPtr endPoint;
    engine::EmitterPtr doorEmitter;
    std::vector<Objects::FlightBirdPtr> birds;
    libUI::ButtonPtr btnPause;
    engine::GroupPtr groupScore, groupTarget, groupHp, groupTextCheckpoint, groupMissionComplete;
    libBmf::TextPtr lableScore, textScore;
    std::vector<engine::ObjectPtr> targetIcons, hearts;
    UI_Game::GroupBirdTalkPtr groupBirdTalk;
    UI_Game::BoxPausePtr boxPause;
    UI_Game::BoxGameoverPtr boxGameover;
    bool isRun = false, isGameover = false, isComplete = false;

    // Level state.
    nlohmann::json layout;
    double W = 0, H = 0, worldScaleX = 1;
    int level = 1;
    std::optional<std::string> typeItemEat;
    std::optional<int> numItemEat;
    std::string music = "ingame1_1", ambient = "efbg1";
    libFunction::TimerList timers; // the level timer list
    bool playInput = false, goalMet = true, resumePending = false, leftToMenu = false;
    int lives = 3, goalCount = 0;
    // The hits that cost a life (or would have, with infinite lives), by what was struck.
    struct Hits {
        int terrain = 0, predators = 0, hazards = 0;
        int total() const { return terrain + predators + hazards; }
    } hits;
    engine::Point respawn;
    // Steering state.
    Objects::FlightBird* leader = nullptr;
    std::optional<engine::Point> target, lastTarget;
    double factor = Steering::kFactorMin, tickTime = 0;
    bool hasSteered = false, sinking = false;
    std::optional<int> steeringTouch; // the first touch id only

    void show() override;
    void run();
    void startPlay();
    void pause();
    void resume();
    void stop() override;
    void destroy() override;
    void backPressed(engine::Event& e) override;
    void complete();
    void gameover();

    // Steering and camera.
    engine::Point centroid() const;
    bool touch(engine::Event& e);
    void frame();
    void cameraStep();
    void positionalVolume();
    void moveLeader(const engine::Point& to, bool grow);
    void clearSteering();

    // Contacts.
    void contact(Objects::FlightBird& bird, engine::Event& e);
    enum class Struck { Terrain, Predator, Hazard };
    void hit(Objects::FlightBird& bird, Struck by = Struck::Terrain);
    void revive();
    void doorFlyIn();
    void setHp(int n);
    void setGoalValue(int n);
    void showBanner(const engine::GroupPtr& banner, const char* sound, double wait);

    // What a bird entering a stone's trigger rectangle does (the stone's drop, once stones exist).
    std::function<void(engine::DisplayObject& trigger)> onStoneTrigger;

    void inputStop();
    void addBirdContacts();

  private:
    friend std::shared_ptr<GameGroup> new_();
    engine::ListenerId touchListener_ = 0, bannerListener_ = 0;
    std::vector<std::pair<std::weak_ptr<Objects::FlightBird>, engine::ListenerId>> contactListeners_;
    game::EachFrameListener frameListener_;
};
using FlightGamePtr = std::shared_ptr<FlightGame>;

} // namespace Game
