#pragma once
// Momentum scrolling of a list's content group: follow the finger, glide with friction after a
// flick, bound the pull past either end, snap back to the limits, report limits and the end of a
// glide to the list's listener, and draw the scroll bar. Each list owns one scroller. The state
// lives on the content group, so every list made on this scroller (the plain table view and the
// feed's) shares one implementation.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"

namespace game::tableViewLibrary {

struct ScrollBarOptions {
    engine::Color color{0.7, 0.7, 0.7, 1};
    double width = 5, height = 5;
};

class ScrollContent;

// Where the feed's list differs from the plain one; every rule is off for the plain list.
struct ListRules {
    // A quick tap on a touch row is a late press on the lift, never a platform "tap", and every
    // "release" comes from the per-frame pass, at least 20 ms after a late press, without id or
    // target.
    bool latePress = false;
    // onRuntime gets {direction, target = the content group, other = the list} on each glide frame
    // instead of the frame event.
    bool runtimeDirection = false;
    // A deletion whose close leaves the content shorter than the view jumps to its start.
    bool jumpToStartWhenShort = false;
    // setSize raises an offset below upperLimit to it.
    bool raiseToUpperLimit = false;

    static ListRules feed() { return {true, true, true, true}; }
};

class ScrollBar : public engine::Group {
  public:
    double _viewHeight = 0, _viewContentHeight = 0;
    bool isShow = false;
    engine::TweenPtr _tween;
    std::shared_ptr<engine::Rect> topFrame, middleFrame, bottomFrame;

    void repositionY(ScrollContent& content);
    void move(ScrollContent& content);
    void setPositionTo(ScrollContent& content, const std::string& where);
    void show();
    void hide();

  private:
    bool fadeStarted_ = false;
};

// The content group of a list: it holds the rows and every scrolling field.
class ScrollContent : public engine::Group {
  public:
    // Size and placement of the list (the clipping container that holds this group).
    double _width = 0, _height = 0, _top = 0;
    double _topPadding = 0, _bottomPadding = 0;
    // The band at the top of the view that the scroll bar keeps clear (0: none).
    double _minusScrollBar = 0;
    ListRules rules;
    double bottomLimit = 0, upperLimit = 0;
    double _scrollHeight = 0;
    // Settings.
    double _friction = 0.972, _maxVelocity = 2, scrollStopThreshold = 500;
    std::optional<double> _distanceLimitTop = 150.0, _distanceLimitBottom;
    bool isBounceEnabled = true, autoHideScrollBar = true;
    bool _isLocked = false, _isVerticalScrollingDisabled = false;
    // Touch and glide state.
    double _startXPos = 0, _startYPos = 0, _prevXPos = 0, _prevYPos = 0, _prevX = 0, _prevY = 0;
    double _delta = 0, _prevDeltaY = 0, _velocity = 0, _prevTime = 0, _lastTime = 0, _timeHeld = 0;
    bool _trackVelocity = false, _updateRuntime = false, _isFocus = false;
    int _focusId = 0; // the touch followed while _isFocus
    bool _hasHitTopLimit = false, _hasHitBottomLimit = false;
    std::string _moveDirection;
    engine::TweenPtr _tween;
    // Results for the current touch event ("none", "bottom", "top"; empty when not set).
    std::string limit;
    std::optional<bool> isLimit;
    std::shared_ptr<ScrollBar> _scrollBar;
    std::weak_ptr<engine::Group> _fixedGroup;
    std::weak_ptr<engine::DisplayObject> list; // the list widget itself
    std::function<void(engine::Event&)> _listener, _onRuntime;

    // Content position: the group's vertical position.
    double position() const { return y; }
};

class MomentumScroller {
  public:
    std::optional<double> bottomLimit, upperLimit;
    bool _didSetLimits = false;

    void setLimits(ScrollContent& c);
    // "none", "bottom" or "top"; with animation a list past a limit is eased back to it.
    std::string checkLimits(ScrollContent& c, bool animate);
    void touch(ScrollContent& c, engine::Event& e);
    void runtime(ScrollContent& c, engine::Event& e);
    std::shared_ptr<ScrollBar> createScrollBar(ScrollContent& c, const ScrollBarOptions& opt = {});

    // Animates the content position (cancelling any running animation).
    static void animateTo(ScrollContent& c, double target, double ms, engine::Easing easing,
                          std::function<void()> done = nullptr);

  private:
    void notify(ScrollContent& c, engine::Record fields);
    void runtimeEvent(ScrollContent& c);
};

} // namespace game::tableViewLibrary
