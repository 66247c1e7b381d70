/*
 * Declares a scene that builds another one and then switches to it: onShow() leads to preload()
 * and that to enter(), each through a timer.
 */
#pragma once
#include "libraries/libBmf/libBmf.h"
#include "scripts/scene_contract.h"

namespace game {

class ReloadScene : public GameScene {
  protected:
    void onCreate(const engine::Record& params) override;
    void onShow(const engine::Record& params) override;

  private:
    void preload();
    void enter();
    engine::Record params_;
    std::string target_;
    engine::GroupPtr groupIcon_;
    libBmf::TextPtr loading_;
    engine::TweenPtr spin_;
};

} // namespace game
