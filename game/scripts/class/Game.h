#pragma once
// The game of one level, as the play-host scene builds it: a flight level (Game_flight.h) or a
// nest-defence level (Game_defence.h).
#include <memory>

#include "engine/runtime/runtime.h"
#include "scripts/class/Objects.h"

namespace Game {

class GameGroup : public engine::Group {
  public:
    virtual void show();
    virtual void stop();
    virtual void destroy() {}
    virtual void backPressed(engine::Event&);
    // The stand-in's result of a won level: best stars and score kept, the next level opened, saved.
    void complete(int star, double score);
    void gameover();
    bool isDefence = false;

  private:
    std::vector<engine::TimerPtr> timers_;
    bool finished_ = false;
};

// The list helpers both kinds of level use: each member that is still shown gets the call; gaps
// (null members) and removed objects are skipped.
template <class List, class Fn> void eachLive(List& list, Fn fn) {
    for (auto& member : list)
        if (member && !member->isGone()) fn(*member);
}
template <class List> void startAll(List& list, std::optional<double> delay = std::nullopt) {
    eachLive(list, [&](auto& o) {
        if constexpr (requires { o.start(delay); })
            o.start(delay);
        else
            o.start();
    });
}
template <class List> void stopAll(List& list) {
    eachLive(list, [](auto& o) { o.stop(); });
}
template <class List> void pauseAll(List& list) {
    eachLive(list, [](auto& o) { o.pause(); });
}
template <class List> void resumeAll(List& list) {
    eachLive(list, [](auto& o) { o.resume(); });
}

// The level of kind G (FlightGame, DefenceGame) the play-host scene shows now, if any.
// Compared with the scene's own name, so that a look every frame copies nothing.
template <class G> std::shared_ptr<G> inPlay(engine::Runtime& rt) {
    auto* scene = rt.scenes().current();
    if (!scene || scene->sceneName() != "scripts.playgame") return nullptr;
    for (const auto& child : scene->view()->children())
        if (auto g = std::dynamic_pointer_cast<G>(child)) return g;
    return nullptr;
}

// A flight level / a defence level of global.Level.
std::shared_ptr<GameGroup> new_();
std::shared_ptr<GameGroup> new2();

} // namespace Game
