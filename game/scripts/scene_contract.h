#pragma once
// What every scene of the game does on its events: the shared flags, the teardown of the shared
// timer list and the "tran1" animations at its hide, and removing itself once hidden.
#include <string>

#include "engine/runtime/runtime.h"

namespace game {

// Cancels every timer of the shared list and every "tran1" animation, except those started while
// the incoming scene was being built (they belong to it and stay in the new list).
void cancelSceneWork();

// The base of the game's full scenes: namefile recorded at show "will", the flags set as the
// contract says, and the scene removed at its hide "did".
class GameScene : public engine::Scene {
  public:
    void create(const engine::Record& params) override;
    void show(const std::string& phase, const engine::Record& params) override;
    void hide(const std::string& phase) override;
    bool backPressed(engine::Event&) override { return true; }

  protected:
    virtual void onCreate(const engine::Record&) {}
    virtual void onShow(const engine::Record&) {} // show "did"
    virtual void onHide() {}                      // hide "will", before the teardown
    std::string namefile;
};

} // namespace game
