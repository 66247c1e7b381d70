#include "libraries/libFunction/clock.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Rgb> hex2rgb(const std::string& hex) {
    std::string digits;
    for (char c : hex)
        if (c != '#') digits += c;
    std::vector<int> v;
    for (char c : digits) {
        int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v.push_back(d);
    }
    if (v.size() == 3) return Rgb{v[0] * 17 / 255.0, v[1] * 17 / 255.0, v[2] * 17 / 255.0, std::nullopt};
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    auto pair = [&](int i) { return (v[i] * 16 + v[i + 1]) / 255.0; };
    return Rgb{pair(0), pair(2), pair(4), v.size() == 8 ? pair(6) : 1.0};
}

namespace {
// Handles do not fit in an object's fields; the field only says a path runs, this holds the leg.
struct LegRegistry : engine::Service {
    explicit LegRegistry(engine::Runtime&) {}
    std::map<const DisplayObject*, std::weak_ptr<engine::Tween>> legs;
};

struct MultiPathRun {
    std::weak_ptr<DisplayObject> obj;
    std::vector<PathPoint> path;
    MultiPathOptions opt;
    double baseX = 0, baseY = 0, speed = 0; // speed 0: each leg's own time
};

void startLeg(const std::shared_ptr<MultiPathRun>& run, size_t leg) {
    auto obj = run->obj.lock();
    if (!obj || !obj->isLive()) return;
    const PathPoint& p = run->path[leg];
    double tx = run->baseX + p.x, ty = run->baseY + p.y;
    double time = p.time.value_or(500);
    if (run->speed > 0) time = std::hypot(tx - obj->x, ty - obj->y) / run->speed;
    engine::TweenOptions t;
    t.to = {{engine::Prop::X, tx}, {engine::Prop::Y, ty}};
    if (p.rotation) t.to.push_back({engine::Prop::Rotation, *p.rotation});
    if (p.alpha) t.to.push_back({engine::Prop::Alpha, *p.alpha});
    t.time = time;
    t.delay = p.delay.value_or(run->opt.delay);
    t.easing = p.easingMethod.value_or(run->opt.easingMethod);
    t.tag = run->opt.tag;
    t.onStart = [run, leg](DisplayObject& o) {
        if (run->opt.onStartPath) run->opt.onStartPath(o, static_cast<int>(leg) + 1);
        if (leg == 0 && run->opt.onStart) run->opt.onStart(o);
    };
    t.onComplete = [run, leg](DisplayObject& o) {
        if (leg + 1 < run->path.size()) {
            startLeg(run, leg + 1);
            return;
        }
        o.fields.erase("_tweenMultiPath");
        rt().service<LegRegistry>().legs.erase(&o);
        if (run->opt.onComplete) run->opt.onComplete(o);
    };
    auto tween = rt().tweens().to(obj, std::move(t));
    obj->fields.set("_tweenMultiPath", true);
    rt().service<LegRegistry>().legs[obj.get()] = tween;
}
} // namespace

TweenPtr currentMultiPathTween(const DisplayObject& obj) {
    if (!obj.fields.getBool("_tweenMultiPath")) return nullptr;
    auto& legs = rt().service<LegRegistry>().legs;
    auto it = legs.find(&obj);
    return it == legs.end() ? nullptr : it->second.lock();
}

void transitionMultiPath(const ObjectPtr& obj, const std::vector<PathPoint>& path, MultiPathOptions options) {
    if (!objectIsExist(obj) || path.empty()) return;
    auto run = std::make_shared<MultiPathRun>();
    run->obj = obj;
    run->path = path;
    run->opt = std::move(options);
    if (run->opt.useDelta) run->baseX = obj->x, run->baseY = obj->y;
    double length = std::hypot(run->baseX + path[0].x - obj->x, run->baseY + path[0].y - obj->y);
    for (size_t i = 1; i < path.size(); ++i)
        length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    if (run->opt.constantTime && *run->opt.constantTime > 0 && length > 0)
        run->speed = length / *run->opt.constantTime;
    else if (run->opt.speedFactor && *run->opt.speedFactor > 0)
        run->speed = *run->opt.speedFactor;
    startLeg(run, 0);
}

std::string convertSecondsToMin(double seconds) {
    long total = std::lround(seconds);
    long minutes = static_cast<long>(std::floor(seconds / 60));
    long rest = total - minutes * 60;
    if (rest >= 60) minutes += 1, rest -= 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes, rest);
    return buf;
}

namespace {
std::string withInsert(const std::string& path, const std::string& insert) {
    if (path.size() < 4) return path + insert;
    return path.substr(0, path.size() - 4) + insert + path.substr(path.size() - 4);
}
} // namespace

std::vector<std::string> createPathImage(const std::string& path, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(withInsert(path, std::to_string(i)));
    return out;
}

std::vector<std::string> createPathImage(const std::string& path, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
        out.push_back(withInsert(path, n));
    return out;
}

bool isDevice() {
    return rt().config().environment == "device";
}

void help() {
    static const char* const lines[][2] = {
        {"removeTimer", "cancels a timer; gives back nothing"},
        {"pauseTimer", "pauses a running timer"},
        {"resumeTimer", "resumes a paused timer"},
        {"removeArrayTimer", "cancels every timer of a list; gives back a new empty list"},
        {"pauseArrayTimer", "pauses every timer of a list"},
        {"resumeArrayTimer", "resumes every timer of a list"},
        {"removeTransition", "cancels animations by handle, object or tag"},
        {"pauseTransition", "pauses animations by handle, object or tag"},
        {"resumeTransition", "resumes animations by handle, object or tag"},
        {"removeArrayTransition", "cancels every target of a list; gives back a new empty list"},
        {"pauseArrayTransition", "pauses every target of a list"},
        {"resumeArrayTransition", "resumes every target of a list"},
        {"removeObject", "removes a live display object"},
        {"objectIsExist", "whether a display object is still on the display"},
        {"getGlovalXY", "centre of an object's screen bounds"},
        {"posisionInObject", "whether a point lies inside an object's screen bounds"},
        {"hasCollided", "whether two objects' screen bounds overlap"},
        {"setImage", "replaces an image object by a new picture in its place"},
        {"addEventListener", "adds a handler to an object once per event name"},
        {"removeEventListener", "takes an object's handler off"},
        {"addSet", "gives an object setScale and setPosition for its rest pose"},
        {"getScale", "the horizontal and vertical scale factors and the distortion"},
        {"networkRequest", "sends a request and reports a network reply event"},
        {"networkCancel", "cancels a request"},
        {"networkDownload", "downloads into a file"},
        {"isNetworkConnection", "tries a connection to a host"},
        {"transitionMultiPath", "moves an object along several points"},
        {"hex2rgb", "colour components from hexadecimal text"},
        {"resizeImage", "makes an object movable, scalable and rotatable by touch"},
        {"isDevice", "true on a device, false in the simulator"},
        {"createPathImage", "numbered or named image paths"},
        {"convertSecondsToMin", "seconds as mm:ss"},
        {"countdownClock", "a countdown clock shown in a text object"},
        {"help", "this list"},
    };
    int n = 0;
    for (const auto& l : lines)
        engine::log("[" + std::to_string(++n) + "." + l[0] + "]: " + l[1]);
}

} // namespace libFunction
