#pragma once
// The focus cursor that keys and game controllers move over a list of buttons.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"

namespace libUI {

// A sound file path (loaded when the cursor is made) or a sound already loaded.
using SoundOption = std::variant<std::monostate, std::string, engine::SoundHandle>;

struct CursorOptions {
    std::string imgCursor; // required
    double widthCursor = 50, heightCursor = 67;
    std::string imgRound; // required
    double widthRound = 80, heightRound = 80;
    double xScale = 1, yScale = 1;
    SoundOption audioSelect; // shown at a new point
    SoundOption audioClick;  // shown again where it already is
};

// A step of the cursor: "next", "prev", or an index to go to.
using CursorStep = std::variant<std::string, int>;

class UICursor : public engine::Group {
  public:
    std::vector<std::shared_ptr<engine::Image>> circle; // the three rings, drawn under the pointer
    std::shared_ptr<engine::Image> cursor;              // anchored at its tip (top-left corner)
    bool isShow = false;
    engine::TimerPtr tmr; // hides the cursor 5 s after the last show

    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void show(double x, double y);
    void setPosition(double x, double y);
    void hide();
    void removeTimer();
    void effectPress(std::function<void()> onDone = {});
    void setArrayButton(const std::vector<engine::ObjectPtr>& list);
    // Indexes count from 1.
    void setIndexButtonDefault(int index);
    void setCurrentIndexButton(int index);
    engine::ObjectPtr getButtonCurrent() const;
    std::optional<int> getIndexButtonByName(const std::string& name) const;
    bool setIndexButton(const CursorStep& step, bool noWrap = false,
                        const std::optional<std::string>& name = {});
    bool setPosCursor(const CursorStep& step, bool noWrap = false,
                      const std::optional<std::string>& name = {});
    void showCursor();
    void clear();

    std::optional<int> currentIndex() const { return current_; }

  private:
    friend std::shared_ptr<UICursor> newCursor(const CursorOptions&);
    bool hasButton(int index) const { return index >= 1 && index <= static_cast<int>(buttons_.size()); }
    void step(const CursorStep& step, bool noWrap);
    // Where the cursor points on a button, in the cursor's own units.
    std::optional<engine::Point> pointOn(const engine::ObjectPtr& button) const;
    void playSound(const engine::SoundHandle& sound) const;

    CursorOptions opt_;
    std::vector<engine::ObjectPtr> buttons_;
    std::optional<int> default_, current_;
    engine::SoundHandle select_, click_;
};
using CursorPtr = std::shared_ptr<UICursor>;

CursorPtr newCursor(const CursorOptions& options);

} // namespace libUI
