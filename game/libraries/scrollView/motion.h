#pragma once
// The motion of the scroll view along one axis, apart from any display object: where the content may
// lie, how a drag follows the finger (with the rubber band past an edge and the optional pull limit),
// how fast the content was moving when the finger lifted, and how a fling slows down and ends. The
// scroll view widget keeps one Axis for x and one for y, feeds them touches and frames, and applies
// the positions to its content group. Positions are the content's top-left (or left) edge in the
// scroll view's coordinates, whose origin is its centre; times are engine milliseconds.
#include <optional>
#include <vector>

namespace scrollView {

// The range the content may rest in: `start` (its top or left edge on the view's) is the largest
// position, `end` (its far edge on the view's) the smallest; content shorter than the view has only
// the start.
struct Limits {
    double start = 0, end = 0;
};
Limits limitsFor(double viewLength, double contentLength);
// Where the content goes when it is set: its spare room shared out by the anchor (0 to 1).
double homePosition(double viewLength, double contentLength, double anchor);

struct AxisOptions {
    double viewLength = 0;
    double friction = 0.98;              // momentum factor per frame
    double maxVelocity = 5;              // pixels per millisecond
    std::optional<double> distanceLimit; // how far the content may be pulled past an edge
    bool scrollable = true;
};

// What a momentum step asks the widget to do besides moving the content.
struct MomentumEvents {
    bool stopped = false;               // the fling died out
    std::optional<bool> edgeAtStart;    // met an edge: true the start (top, left), false the end
    std::optional<double> springBackTo; // animate the content back to this limit
};

class Axis {
  public:
    static constexpr double kLockThreshold = 20; // pixels before an axis starts to follow the finger
    static constexpr double kFlingHoldMs = 500;  // a touch held longer gives no fling

    explicit Axis(AxisOptions options = {}) : options_(options) {}

    AxisOptions& options() { return options_; }
    void setContentLength(double length);
    double contentLength() const { return content_; }
    Limits limits() const { return limitsFor(options_.viewLength, content_); }
    bool pastLimit() const;

    double position = 0;
    double velocity = 0; // pixels per millisecond
    bool locked = false; // the axis follows the finger during this touch
    bool momentum = false;
    bool tracking = false;

    // A touch starts: follow it from the finger's position; the velocity is measured from where
    // the content stands now.
    void takeFocus(double finger, double now);
    // The finger moved but the axis does not follow yet.
    void keepFinger(double finger) { lastFinger_ = finger; }
    // The axis follows the finger: the content moves by the finger's step (a quarter of it past an
    // edge), held within the pull limit when there is one.
    void follow(double finger);
    // Once a frame while tracking: the velocity from the content's movement since the last frame.
    void trackVelocity(double now);
    // The finger lifted. True when a fling starts on this axis (it was locked and is scrollable);
    // a touch held longer than kFlingHoldMs flings with no speed, so it only stops or springs back.
    bool release(double now, double heldSince);
    // Once a frame while the momentum runs.
    MomentumEvents momentumStep(double now);
    // Ends every motion at once.
    void stop();
    // Within the limits (widened by `widen`).
    double clamp(double value, double widen = 0) const;

  private:
    AxisOptions options_;
    double content_ = 0;
    double lastFinger_ = 0, fingerStep_ = 0;
    double prevPosition_ = 0, prevTime_ = 0, lastMomentumTime_ = 0;
};

// A drag of both axes by one finger, `start` being where the touch began. With `oneDirection` only
// the first axis to pass the threshold follows (x when both do at once). True when an axis locked
// during this call, so the widget cancels the content's animations.
bool drag(Axis& x, Axis& y, double fingerX, double fingerY, double startX, double startY, bool oneDirection);

// The pinch factor: the mean over the fingers of distance / previous distance, leaving out fingers
// whose previous distance was 0; nothing when none is left.
struct FingerDistance {
    double distance = 0, previous = 0;
};
std::optional<double> zoomFactor(const std::vector<FingerDistance>& fingers);
// The content position after a zoom step by `factor` about `centre`: it first moves with the centre
// since the last step, then scales its distance from the centre. A step whose scale was clamped
// leaves the position alone (the caller clamps to the limits afterwards).
double zoomAbout(double position, double centre, std::optional<double> previousCentre, double factor,
                 bool limited);

// A scroll bar's length: 400 * view / content, at least 50 and never longer than the view.
double barLength(double viewLength, double contentLength);
// The bar's centre for the content at `position`, from its start position at the view's start edge
// to its end position at the far edge.
double barCentre(double viewLength, double contentLength, double barLength, double position);

} // namespace scrollView
