#pragma once
// A clip played frame by frame from separate pictures: one picture per frame, all at the clip's
// origin, only the current one shown. It advances on the display's per-frame event, at most one
// position of its play order per display frame, so a speed below 1 holds each frame longer.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/display/display.h"

namespace libMovie {

struct PlayOptions {
    std::vector<int> frame;        // the play order (frame numbers from 1); empty: 1 .. count
    std::optional<int> startFrame; // with endFrame: play exactly the frames between the two
    std::optional<int> endFrame;
    std::optional<double> speed; // frames moved per display frame
    std::optional<int> loop;     // loops to play; 0 (or less): for ever
    std::optional<bool> remove;  // take the clip off its parent at the end
    std::optional<double> alpha; // the clip's opacity at the end
    std::function<void()> onComplete;
};

class Clip : public engine::Group {
    struct Private {};

  public:
    Clip(Private, std::vector<engine::ObjectPtr> frames);

    void setSpeed(double speed) { speed_ = speed; }
    void play(const PlayOptions& options = {});
    void stop();
    // A frame number outside 1 .. count (or not a number) is reported and changes nothing.
    void stopAtFrame(double n);
    // Like stopAtFrame, then plays on from there (also after a bad number).
    void playAtFrame(double n);

    int numFrames() const { return static_cast<int>(frames_.size()); }
    int currentFrame() const { return current_; } // from 1; 0 for a clip without frames
    bool isPlaying() const { return playing_.pending() != 0; }
    const std::vector<int>& playOrder() const { return order_; }

    friend std::shared_ptr<Clip> newAnim(const std::vector<std::string>& frames,
                                         std::optional<std::pair<double, double>> size);

  private:
    void reset();
    void startPlaying();
    void show(int frame);
    void hideCurrent();
    void onFrame();
    void finish();
    bool checkFrame(double n) const;

    std::vector<engine::ObjectPtr> frames_;
    std::vector<int> order_;
    size_t position_ = 0;
    int current_ = 0;
    double speed_ = 1, counter_ = 0;
    int loopCount_ = 0, loopsPlayed_ = 0;
    bool removeAtEnd_ = false;
    double endAlpha_ = 1;
    std::function<void()> onComplete_;
    engine::Scope playing_; // the per-frame listener while the clip plays; ended by stop()
};
using ClipPtr = std::shared_ptr<Clip>;

// `frames`: picture paths, read up to the first empty one. `size`: (width, height) for every picture;
// without it each picture keeps its own size. Frame 1 shows; the clip waits for play().
ClipPtr newAnim(const std::vector<std::string>& frames,
                std::optional<std::pair<double, double>> size = std::nullopt);

// The module's record of operations, as the module that loads it keeps it.
struct Module {
    ClipPtr (*newAnim)(const std::vector<std::string>&, std::optional<std::pair<double, double>>);
};
Module load();

} // namespace libMovie
