#pragma once
// The scroll view: a clipped viewport over a content group `view` that the finger drags on one or
// both axes, that glides on after a flick, is pulled past its edges on a rubber band and springs
// back, and (with zoomMax) pinch-zooms about the fingers' centre. Thin bars show the position and fade
// out by themselves. The motion itself lives in motion.h; this is the widget over it.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/runtime/runtime.h"
#include "libraries/scrollView/motion.h"

namespace scrollView {

class ScrollView;
struct ScrollViewOptions;
using ScrollViewPtr = std::shared_ptr<ScrollView>;

struct ScrollViewOptions {
    std::optional<double> width, height;             // the content area's size
    std::optional<double> scrollWidth, scrollHeight; // a fixed content size
    double friction = 0.98, maxVelocity = 5;
    bool verticalScrollDisabled = false, horizontalScrollDisabled = false, isOneDirection = false;
    std::optional<double> distanceLimitHorizontal, distanceLimitVertical;
    double zoomMin = 1;
    std::optional<double> zoomMax; // no pinch without it
    double zoomDefault = 1;
    engine::Color backgroundColor{1, 1, 1, 1};
    bool hideBackground = false, hideScrollBar = false, autoHideScrollBar = true;
    double widthScrollBar = 5, heightScrollBar = 5, paddingScrollBar = 0;
    std::function<void(engine::Event&)> listener;
    std::function<void(ScrollView&)> onRuntime;
};

struct Bar {
    engine::GroupPtr group;
    std::shared_ptr<engine::Rect> middle;
    bool isShow = false;
    engine::TweenPtr tween;
};

class ScrollView : public engine::Container {
  public:
    ScrollView(double w, double h) : engine::Container(w, h) {}

    engine::GroupPtr view;
    std::shared_ptr<engine::Rect> background;
    Bar verticalBar, horizontalBar;
    std::vector<std::shared_ptr<engine::Circle>> dots;
    std::optional<engine::Point> prevCentre;
    double timeHeld = 0;
    bool isFocus = false, isEnabled = true, isZoom = true;
    double acX = 0, acY = 0;
    Axis axisX, axisY;

    void addChild(const engine::ObjectPtr& child);
    struct ScrollTo {
        std::optional<double> x, y, time;
        std::function<void()> onComplete;
    };
    // Whether x and y had to be limited.
    std::pair<bool, bool> scrollToPosition(const ScrollTo& to);
    engine::Point getPosition() const { return {view->x + width() / 2, view->y + height() / 2}; }
    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {}, double time = 0,
                  std::function<void()> callback = {});
    std::pair<double, double> getScale() const { return {view->xScale, view->yScale}; }
    void setScrollWidth(std::optional<double> size = {});
    void setScrollHeight(std::optional<double> size = {});
    // Resizes the viewport (a missing value keeps that side) and keeps the content where it was,
    // measured from the top-left corner, within the new limits.
    void setSize(std::optional<double> w, std::optional<double> h);
    double getScrollWidth() const { return axisX.contentLength(); }
    double getScrollHeight() const { return axisY.contentLength(); }
    void setHorizontalScroll(bool flag) { axisX.options().scrollable = flag; }
    void setVerticalScroll(bool flag) { axisY.options().scrollable = flag; }
    void setEnabled(bool flag) { isEnabled = flag; }
    void setEnabledZoom(bool flag) { isZoom = flag; }
    void setAnchor(double ax = 0, double ay = 0);
    void takeFocus(const engine::Event& e);
    void start() { started_ = true; }
    void stop();
    void destroy();

    // Internals the handlers reach.
    bool backgroundTouch(engine::Event& e);
    bool dotTouch(engine::Circle& dot, engine::Event& e);
    void frame();
    void letGo();
    ScrollViewOptions options;

  private:
    void follow(const engine::Event& e);
    void release(const engine::Event& e);
    void zoomStep(double factor, std::optional<engine::Point> centre);
    void resetTracking(const engine::Event& e);
    void takeContentSize();
    void layoutBars();
    void placeBars();
    void showBar(Bar& bar, bool vertical);
    void hideBar(Bar& bar, double delay = 0);
    void springBack(bool vertical, double to);
    void send(const std::string& phase, const engine::Event& e);
    void sendMomentum(const MomentumEvents& ev, bool vertical);
    void removeDots();
    engine::Point dotsCentre() const;
    void pull() {
        axisX.position = view->x;
        axisY.position = view->y;
    }
    void push() {
        view->x = axisX.position;
        view->y = axisY.position;
    }

    friend ScrollViewPtr newScrollView(ScrollViewOptions options);
    bool started_ = false;
    engine::ListenerId backgroundListener_ = 0;
    engine::TimerPtr delayRemoveDot_;
};

ScrollViewPtr newScrollView(ScrollViewOptions options);
inline ScrollViewPtr newScrollView() {
    return newScrollView(ScrollViewOptions{});
}

} // namespace scrollView
