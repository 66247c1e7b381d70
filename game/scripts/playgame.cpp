// "scripts.playgame": hosts the game of the current level.
#include "scripts/class/Game.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "scripts/scene_contract.h"
#include "scripts/scenes.h"

namespace game {
namespace {

// Passes the scene's calls on to a game group that is made once in onCreate and kept until the
// scene goes.
class PlayGameScene : public GameScene {
  public:
    void show(const std::string& phase, const engine::Record& params) override {
        // Lifts a pause left set from before, ahead of the base class's own work.
        if (phase == "will") global().isPause = false;
        GameScene::show(phase, params);
    }
    void destroy() override {
        if (groupGame_) groupGame_->destroy();
    }
    // The key counts as handled even when there is no group yet.
    bool backPressed(engine::Event& e) override {
        if (groupGame_) groupGame_->backPressed(e);
        return true;
    }
    void orientationChange(engine::Event&) override {} // neither kind of game has it

  protected:
    void onCreate(const engine::Record&) override {
        const auto* row = levelData::row(global().Level);
        // Only level type 2 gets the second kind of game; other types, and a level without a row,
        // get the first.
        groupGame_ = row && row->levelType == 2 ? Game::new2() : Game::new_();
        view()->insert(groupGame_);
    }
    void onShow(const engine::Record&) override { groupGame_->show(); }
    void onHide() override { groupGame_->stop(); }

  private:
    std::shared_ptr<Game::GameGroup> groupGame_;
};

} // namespace

std::unique_ptr<engine::Scene> makePlayGameScene() {
    return std::make_unique<PlayGameScene>();
}

} // namespace game
