#pragma once
// The stock push button: a group centred on its origin that shows a rest picture, and a pressed
// picture while a finger that began on it stays inside it. onEvent receives every phase of such a
// touch (the event's target is the button); onRelease is called after it when the finger is lifted
// inside the button. A finger lifted outside, or a cancelled touch, releases nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/display.h"

namespace engine {

struct PushButtonOptions {
    double width = 100, height = 40; // content units; both pictures are drawn at this size
    std::string defaultFile;         // the rest picture (resource folder)
    std::string overFile;            // the pressed picture; none: the rest picture stays
    Listener onEvent;                // every phase
    Listener onRelease;              // "ended" inside the button
};

class PushButton : public Group {
  public:
    std::shared_ptr<Image> defaultView, overView;

    // Whether a content point lies on the button's box as it is placed now.
    bool contains(double cx, double cy) const;
    bool isPressed() const { return pressed_; }
    // Lets go of the touch being followed: its later phases reach the button no more.
    void releaseTouch();

  protected:
    friend std::shared_ptr<PushButton> newPushButton(PushButtonOptions);
    // Fills an object made by a subclass's constructor function.
    void build(PushButtonOptions options);

  private:
    bool touch(Event& e);
    void showPressed(bool pressed);
    PushButtonOptions opt_;
    bool pressed_ = false, tracking_ = false;
    int touchId_ = 0;
};
using PushButtonPtr = std::shared_ptr<PushButton>;

PushButtonPtr newPushButton(PushButtonOptions options);

} // namespace engine
