#pragma once
// Chapter 7's speed lines: rows of white streaks sliding left behind the fighting mate. Made once,
// moved by elapsed time so that they cover the same distance per second at any frame rate, and
// recycled by a wrap: a line that passes its row's threshold reappears one period behind.
#include <memory>
#include <random>
#include <vector>

#include "engine/display/display.h"
#include "engine/scene/scene.h"

namespace game {

class SpeedLines {
  public:
    struct Line {
        std::shared_ptr<engine::Image> picture;
        double speed = -8; // with the factor 0.2: 1.6 px per ms to the left
        double dx1 = 0;    // the jump on a wrap, one period (6 x spacing)
        double dx2 = 0;    // the wrap threshold
    };
    static constexpr int kRows = 18, kPerRow = 6;

    // Builds the 108 pictures into `layer`, centred on the row lines about cy; `now` starts the clock.
    SpeedLines(const engine::GroupPtr& layer, double cy, std::mt19937& random, double now);
    // One frame at engine time `now`: every line moves by the time since the last frame and jumps
    // back at most once.
    void step(double now);
    const std::vector<Line>& lineLight() const { return lines_; }

  private:
    std::vector<Line> lines_;
    double last_ = 0;
};

std::unique_ptr<engine::Scene> makeChapter7Scene();

} // namespace game
