#pragma once
// Sprites: named sequences of sheet frames played over engine time. Each sprite sends "sprite"
// events to its listeners with phase "began", "next", "loop", "bounce" and "ended"; replacing the
// sequence sends no "ended" for the old one.
#include <string>
#include <vector>

#include "engine/display/display.h"

namespace engine {

struct SpriteSequence {
    std::string name;
    SheetPtr sheet;          // the sequence's own sheet (several sheets per sprite are allowed)
    std::vector<int> frames; // 0-based frame numbers of the sheet, in play order
    double time = 0;         // ms for the whole sequence; 0 means 1000/30 ms a frame
    int loopCount = 0;       // 0 = forever
    bool bounce = false;     // loopDirection "bounce": forward then back
    // Frames start..start+count-1 (0-based), for the common "start/count" form.
    static SpriteSequence range(std::string name, SheetPtr sheet, int start, int count, double time,
                                int loops = 0);
};

class Sprite : public Sized {
  public:
    Sprite(std::vector<SpriteSequence> sequences);

    void setSequence(const std::string& name); // first frame, not playing; unknown names do nothing
    void play();
    void pause();
    void setFrame(int frameInSequence); // 1-based, as the game counts
    bool isPlaying() const { return playing_; }
    int frame() const { return index_ + 1; } // 1-based position in the sequence
    const std::string& sequence() const { return seq().name; }
    double timeScale = 1;

    // The frame to draw: its sheet and 0-based frame number (the sheet is null with no sequences).
    const SheetPtr& currentSheet() const { return seq().sheet; }
    int currentFrame() const;

    // Called by the runtime each frame with the engine time.
    void update(double nowMs);

  private:
    const SpriteSequence& seq() const { return sequences_[seqIndex_]; }
    void applyFrameSize();
    void emit(const char* phase);
    double frameMs() const;

    std::vector<SpriteSequence> sequences_;
    size_t seqIndex_ = 0;
    int index_ = 0;     // position within the sequence
    int direction_ = 1; // for bounce
    int loopsDone_ = 0;
    bool playing_ = false;
    double lastMs_ = -1, acc_ = 0;
};

} // namespace engine
