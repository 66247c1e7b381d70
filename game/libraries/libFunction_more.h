#pragma once
// The rest of libFunction's general helpers: colours from hexadecimal text, a tween along several
// points, a countdown clock, numbered image paths, the environment test and the console listing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "libraries/libFunction.h"

namespace libFunction {

// Red, green, blue from 0 to 1; alpha for six (1) or eight digits. Nothing for any other count of
// digits or for characters that are not hexadecimal digits.
struct Rgb {
    double r = 0, g = 0, b = 0;
    std::optional<double> a;
};
std::optional<Rgb> hex2rgb(const std::string& hex);

// One point of a path: where to go and, optionally, what to reach there.
struct PathPoint {
    double x = 0, y = 0;
    std::optional<double> rotation, alpha, time, delay;
    std::optional<engine::Easing> easingMethod;
};
struct MultiPathOptions {
    bool useDelta = false;              // points are offsets from the object's position at the call
    std::optional<double> constantTime; // ms for the whole path
    std::optional<double> speedFactor;  // px per ms
    std::string tag;
    engine::Easing easingMethod = engine::easing::linear;
    double delay = 0; // before every leg
    std::function<void(engine::DisplayObject&)> onStart, onComplete;
    std::function<void(engine::DisplayObject&, int leg)> onStartPath;
};
// Starts the first leg; the object's "_tweenMultiPath" is the current leg's handle, kept here.
void transitionMultiPath(const ObjectPtr& obj, const std::vector<PathPoint>& path, MultiPathOptions options);
// The running leg's tween of an object moved by transitionMultiPath (null when none runs).
TweenPtr currentMultiPathTween(const DisplayObject& obj);

// "mm:ss", each part at least two digits, the seconds rounded.
std::string convertSecondsToMin(double seconds);

// For a count: the path with 1..n before the extension; for names: each name before it.
std::vector<std::string> createPathImage(const std::string& path, int count);
std::vector<std::string> createPathImage(const std::string& path, const std::vector<std::string>& names);

// Makes the object movable, scalable and rotatable by touch: each new touch on it puts a circle of
// radius 20 under the finger (in the object's parent), which follows the finger; two or more
// circles turn and scale the object about their centroid, one only drags it. On a device a circle
// goes when its finger lifts; in the simulator circles stay (to stand for several fingers) and a
// double tap on one removes it.
void resizeImage(const ObjectPtr& obj);

// True on a device, false in the simulator.
bool isDevice();

// A clock counting down whole seconds in tenths.
struct CountdownTick {
    int count = 0;
    int seconds = 0;
    bool increase = false;
    int star = 0;
};
class CountdownClock : public std::enable_shared_from_this<CountdownClock> {
  public:
    CountdownClock(std::weak_ptr<DisplayObject> text, int seconds, std::function<void()> onEnd,
                   std::function<void(const CountdownTick&)> onTick);
    void start();
    void pause();
    void resume();
    void stop();
    void addValue(double seconds);
    void setValue(double seconds, double tenths = 0);
    void setSeconds(double seconds);
    int getValue() const { return remaining_; }
    int getStar() const { return tenths_; }
    int getSeconds() const { return length_; }
    bool isPause = false;
    TimerPtr timer;

  private:
    void showValue();
    std::weak_ptr<DisplayObject> text_;
    int length_, remaining_, tenths_ = 0;
    std::function<void()> onEnd_;
    std::function<void(const CountdownTick&)> onTick_;
};
using CountdownPtr = std::shared_ptr<CountdownClock>;
// The text object, when live, shows the remaining time at once.
CountdownPtr countdownClock(const ObjectPtr& text, double seconds, std::function<void()> onEnd = nullptr,
                            std::function<void(const CountdownTick&)> onTick = nullptr);

// Lines "[n.name]: description" for every operation of the library.
void help();

} // namespace libFunction
