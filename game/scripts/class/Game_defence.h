#pragma once
// A nest-defence level: an arena wider and taller than the screen, the nest with what the birds
// guard, the birds sent about by taps and drags, waves of predators, stones from the sky, and the
// win that shakes the arena down. Construction and lifecycle in Game_defence.cpp; touches, camera,
// waves and stones in Game_defence_play.cpp; score, combos, the two ends and the back key in
// Game_defence_end.cpp.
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
#include "scripts/class/Objects_defence.h"
#include "scripts/class/Objects_flight.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/UI_Game_scenery.h"

namespace Game {

struct Arena {
    static constexpr double kBottomPadding = 110, kWallMargin = 50, kBirdSpacing = 250;
    static constexpr double kEdge = 25, kDeadZoneX = 350, kDeadZoneY = 250, kInset = 15, kCameraSpeed = 0.35;
    static constexpr int kProtected = 3;
};

// What can still fall at the win: the hazards that have a drop and have not dropped. The hazards
// are built by their own constructor; these three calls are where the arena meets them.
std::shared_ptr<Objects::GameObject> buildHazard(const engine::GroupPtr& physics,
                                                 const nlohmann::json& layout, int level);
bool canFall(Objects::GameObject& hazard);
void dropHazard(Objects::GameObject& hazard, double delay);
// A bird in a stone hazard's trigger rectangle: the stone counts the touch.
void touchStoneTrigger(engine::DisplayObject& trigger);

class DefenceGame : public GameGroup, public Objects::DefenceHost {
  public:
    std::map<int, UI_Game::ParallaxLayerPtr> groupParallax;
    engine::GroupPtr groupGameView, groupPhysics, groupBoots, groupLight, groupStone, groupGround,
        groupEffect, groupScoreEffect, groupCombo, groupEggLife;
    double _viewContentWidth = 0, _viewContentHeight = 0, _centerPoint = 0, prevX = 0, prevY = 0;
    engine::TweenPtr _tweenMove;
    std::shared_ptr<engine::Circle> pointTouch;
    std::map<int, engine::ObjectPtr> walls;
    std::shared_ptr<engine::Rect> rectGround;
    std::vector<Objects::ProtectedObjectPtr> egg;   // slot i at egg[i - 1]; null once lost
    std::vector<Objects::DefencePredatorPtr> boots; // the wave's predators by slot
    std::vector<Objects::DefenceBirdPtr> birds;
    std::vector<std::shared_ptr<Objects::GameObject>> obstructions;
    std::vector<Objects::ObjectMapPtr> maps;
    std::vector<engine::ObjectPtr> groundObjects; // the ground pictures, with their records
    std::vector<nlohmann::json> groundData;
    libUI::ButtonPtr btnPause;
    engine::GroupPtr groupScore, groupHp;
    libBmf::TextPtr lableScore, textScore, textTran;
    std::vector<engine::ObjectPtr> eggIcons, hearts, heartsEmpty;
    int hpMax = 0, hpValue = 0;
    UI_Game::GroupBirdTalkPtr groupBirdTalk;
    UI_Game::BoxPausePtr boxPause;
    UI_Game::BoxGameoverPtr boxGameover;
    bool isRun = false, isComplete = false, isGameover = false;
    bool isFinished = false; // the win's last step: result saved
    int kills = 0;           // predators that fell to the birds (each once)

    // Level state.
    int level = 0;
    levelData::DataObjects data; // the row's arena, `protect` with its defaults filled in
    std::string chapter = "chapter1";
    int indexChapterEnd = 2;
    nlohmann::json layout;
    double W = 0, H = 0, NX = 0;
    std::string music = "ingame2_1", ambient = "efbg1";
    libFunction::TimerList timers; // the level timer list
    bool playInput = true, resumePending = false, leftToMenu = false;
    Objects::DefenceBird* current = nullptr;
    int wave = 1, lastCount = Arena::kProtected;
    std::shared_ptr<Objects::GameObject> focusPiece;
    // Where the win asks the hazards whether they can still fall and drops them (the seam above).
    std::function<bool(Objects::GameObject&)> hazardCanFall = canFall;
    std::function<void(Objects::GameObject&, double)> hazardDrop = dropHazard;

    void show() override;
    void run();
    void startPlay();
    void pause();
    void resume();
    void stop() override;
    void destroy() override;
    void backPressed(engine::Event& e) override;
    void complete();
    void gameover(bool shake) override;
    void inputStop();

    // Touches, camera, the per-frame handler, waves, stones.
    engine::Point targetOf(double sx, double sy) const;
    Objects::DefenceBird* chooseBird() const;
    void command(Objects::DefenceBird& bird, engine::Point p, const Objects::ProtectedObjectPtr& object);
    void cameraFollow(engine::Point p, bool tweened, std::optional<double> time = std::nullopt,
                      std::function<void()> done = {});
    void moveLayers();
    void frame();
    int protectedCount() const;
    int livePredators() const;
    void startWave(int number);
    void armStones();
    void armStone(size_t series);
    Objects::FallingStonePtr dropStone(const levelData::Stone& setting);

    // What the objects use of the level.
    engine::GroupPtr physicsGroup() override { return groupPhysics; }
    engine::GroupPtr lightGroup() override { return groupLight; }
    double viewContentWidth() const override { return _viewContentWidth; }
    double viewContentHeight() const override { return _viewContentHeight; }
    double centerPoint() const override { return _centerPoint; }
    void addScore(double score, double x, double y, int kind) override;
    void addCombo(int count) override;
    void clearEgg(int index) override;
    void setHp(int hp) override;
    void stoneTrigger(engine::DisplayObject& trigger) override { touchStoneTrigger(trigger); }
    const std::vector<Objects::ProtectedObjectPtr>& eggList() const override { return egg; }
    engine::GroupPtr effectGroup() override { return groupEffect; }
    std::pair<double, double> groundEdges() const override;
    bool over() const override { return isGameover; }
    void setBoot(int index, Objects::DefencePredatorPtr boot) override;
    void predatorFell() override { ++kills; }

  private:
    friend std::shared_ptr<GameGroup> newDefence(const levelData::LevelRecord&);
    void build(const levelData::LevelRecord& row);
    void buildHud();
    void addTouchHandlers();
    void winStep(int step);
    void lastStep();
    engine::ListenerId touchListener_ = 0, bannerListener_ = 0;
    std::vector<std::pair<std::weak_ptr<engine::DisplayObject>, engine::ListenerId>> objectTouches_;
    game::EachFrameListener frameListener_;
};
using DefenceGamePtr = std::shared_ptr<DefenceGame>;

// The defence level of global.Level, from its row of the level table (a missing row reads as an
// empty record), or from the row given.
std::shared_ptr<GameGroup> newDefence();
std::shared_ptr<GameGroup> newDefence(const levelData::LevelRecord& row);

} // namespace Game
