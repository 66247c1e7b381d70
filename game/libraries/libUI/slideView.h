#pragma once
// The slide view: a carousel of pages turned one at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/tween/easing.h"

namespace libUI {

class UISlideView;

struct SlideMove {
    UISlideView* target = nullptr;
    double widthScroll = 0, x = 0, xStart = 0, dif_x = 0;
    std::string direction; // "left" or "right"
    std::optional<bool> isLimit;
};

struct SlideChange {
    UISlideView* target = nullptr;
    std::optional<int> pos;
    double timeMove = 0;
    std::optional<bool> isTouch;
};

struct SlideViewOptions {
    double width = 0, height = 0;           // required
    std::optional<double> widthScroll;      // page spacing; default width
    std::vector<engine::ObjectPtr> objects; // pages added at creation
    std::string tag = "tran1";              // tag of the slides
    engine::Easing easing = engine::easing::outExpo;
    double timeMove = 300;            // ms of a slide given no time
    double distanceLimit = 0;         // drag allowance beyond the first and last page
    std::optional<double> moveThresh; // default: a third of the width at release
    double timeHeld = 200;            // ms: a quicker release turns the page anyway
    std::function<void(const SlideMove&)> onMove;
    std::function<void(const SlideChange&)> onChange;
};

class UISlideView : public engine::Container {
  public:
    UISlideView(double w, double h) : engine::Container(w, h) {}
    std::shared_ptr<engine::Rect> bg; // the drag surface
    engine::GroupPtr groupScroll;     // the strip of pages
    std::vector<engine::ObjectPtr> boards;
    int maxBoard = 0;
    std::optional<int> pos, prevPos;
    // Drag state (kept on the view rather than on bg).
    bool isFocus = false, isStartMove = false;
    std::optional<double> x_touch;
    double timeHeldAt = 0, widthScroll = 0;
    engine::TweenPtr tween;

    void setFocus(const engine::Event& e);
    void clearFocus();
    void moveByPos(std::optional<int> page, std::optional<double> time = {},
                   std::function<void()> onComplete = {}, std::optional<bool> isTouch = {});
    // Before any page is added there is no current page: move, setPos and getCurrentObject do nothing.
    bool move(const std::string& direction, std::function<void()> onComplete = {},
              std::optional<bool> isTouch = {});
    void setPos(int page, std::optional<double> time = {});
    std::optional<int> getPos() const { return pos; }
    engine::ObjectPtr getCurrentObject() const;
    void addObject(const std::vector<engine::ObjectPtr>& pages);
    void setSize(std::optional<double> w, std::optional<double> h);
    void setOrientation() {}

  private:
    friend std::shared_ptr<UISlideView> newSlideView(const SlideViewOptions&);
    bool drag(engine::Event& e);
    SlideViewOptions opt_;
    int focusId_ = 0;
};
using SlideViewPtr = std::shared_ptr<UISlideView>;

SlideViewPtr newSlideView(const SlideViewOptions& options);

} // namespace libUI
