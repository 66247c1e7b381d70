#pragma once
// The game of one level, as the play-host scene builds it. Until the levels themselves arrive, the
// game group shows the level and offers a win and a loss, which keep the result as a level does.
#include <memory>

#include "engine/runtime/runtime.h"

namespace Game {

class GameGroup : public engine::Group {
  public:
    virtual void show();
    virtual void stop();
    virtual void destroy() {}
    virtual void backPressed(engine::Event&);
    // The result of a won level: best stars and score kept, the next level opened, the list saved.
    void complete(int star, double score);
    void gameover();
    bool isDefence = false;

  private:
    std::vector<engine::TimerPtr> timers_;
    bool finished_ = false;
};

// A flight level / a defence level of global.Level.
std::shared_ptr<GameGroup> new_();
std::shared_ptr<GameGroup> new2();

} // namespace Game
