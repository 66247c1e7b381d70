// Moving, scaling and turning an object with one or more fingers (resizeImage).
//
// Every finger is a circle in the object's parent. At each move the circles' directions and
// distances from their centroid are compared with those stored at the last event: the mean change
// of direction turns the object, the mean ratio of distances scales it, and the object follows the
// centroid. Directions and distances are taken from the centroid of the same moment on both sides,
// so two fingers moving together only drag the object.
#include "libraries/libFunction/resize.h"

#include <cmath>
#include <vector>

#include "libraries/libFunction/about.h"
#include "libraries/libFunction/objects.h"
#include "libraries/libMath/libMath.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {

namespace {

constexpr double kCircleRadius = 20;

struct Finger {
    std::weak_ptr<engine::Circle> circle;
    double direction = 0, distance = 0;
};

struct Pinch {
    std::weak_ptr<DisplayObject> object;
    std::vector<Finger> fingers;
    engine::Point centroid;

    void forgetGone() {
        std::erase_if(fingers, [](const Finger& f) {
            auto c = f.circle.lock();
            return !c || !c->isLive();
        });
    }
    engine::Point currentCentroid() const {
        engine::Point c;
        for (const auto& f : fingers) {
            auto circle = f.circle.lock();
            c.x += circle->x, c.y += circle->y;
        }
        double n = fingers.empty() ? 1 : double(fingers.size());
        return {c.x / n, c.y / n};
    }
    // Stores the centroid and every finger's direction and distance from it.
    void store() {
        forgetGone();
        centroid = currentCentroid();
        for (auto& f : fingers) {
            auto c = f.circle.lock();
            f.direction = libMath::angleOfPoint({c->x - centroid.x, c->y - centroid.y});
            f.distance = libMath::lengthOf(centroid, {c->x, c->y});
        }
    }
    void moved() {
        forgetGone();
        auto obj = object.lock();
        if (!obj || !obj->isLive() || fingers.empty()) return;
        engine::Point c = currentCentroid();
        double turn = 0, ratio = 1;
        if (fingers.size() >= 2) {
            double turns = 0, ratios = 0;
            int scaled = 0;
            for (const auto& f : fingers) {
                auto circle = f.circle.lock();
                double dir = libMath::angleOfPoint({circle->x - c.x, circle->y - c.y});
                turns += std::remainder(dir - f.direction, 360.0);
                if (f.distance > 0)
                    ratios += libMath::lengthOf(c, {circle->x, circle->y}) / f.distance, ++scaled;
            }
            turn = turns / double(fingers.size());
            ratio = scaled ? ratios / scaled : 1;
        }
        obj->rotation += turn;
        obj->xScale *= ratio, obj->yScale *= ratio;
        engine::Point p{obj->x - centroid.x, obj->y - centroid.y}; // follows the centroid, from c
        p = libMath::rotatePoint({p.x * ratio, p.y * ratio}, turn);
        obj->x = c.x + p.x, obj->y = c.y + p.y;
        store();
    }
};

bool onCircleTouch(const std::weak_ptr<Pinch>& weak, engine::Circle& circle, engine::Event& e) {
    auto pinch = weak.lock();
    if (!pinch || !circle.parent()) return true;
    auto self = std::static_pointer_cast<engine::Circle>(circle.shared_from_this());
    if (e.phase == "began") {
        circle.toFront();
        rt().input().setFocus(self, e.id);
    } else if (e.phase == "moved") {
        engine::Point p = circle.parent()->contentToLocal(e.x, e.y);
        circle.x = p.x, circle.y = p.y;
        pinch->moved();
    } else if (e.phase == "ended" || e.phase == "cancelled") {
        rt().input().setFocus(nullptr, e.id);
        if (isDevice()) {
            circle.removeSelf();
            pinch->store();
        }
    }
    return true;
}

void addFinger(const std::shared_ptr<Pinch>& pinch, engine::Event& e) {
    auto obj = pinch->object.lock();
    if (!obj || !obj->parent()) return;
    obj->toFront();
    auto circle = std::make_shared<engine::Circle>(kCircleRadius);
    engine::Point p = obj->parent()->contentToLocal(e.x, e.y);
    circle->x = p.x, circle->y = p.y;
    circle->setFillColor(1, 1, 1, 0.5);
    obj->parent()->insert(circle);
    // The circles that stay in the simulator keep above the object they move.
    for (const auto& f : pinch->fingers)
        if (auto c = f.circle.lock()) c->toFront();
    circle->toFront();
    std::weak_ptr<Pinch> weak = pinch;
    engine::Circle* raw = circle.get();
    circle->addEventListener("touch",
                             [weak, raw](engine::Event& ev) { return onCircleTouch(weak, *raw, ev); });
    circle->addEventListener("tap", [weak, raw](engine::Event& ev) {
        if (ev.numTaps != 2 || isDevice()) return false;
        raw->removeSelf();
        if (auto pn = weak.lock()) pn->store();
        return true;
    });
    pinch->fingers.push_back({circle});
    pinch->store();
    rt().input().setFocus(circle, e.id);
}

} // namespace

void resizeImage(const ObjectPtr& obj) {
    if (!objectIsExist(obj)) return;
    auto pinch = std::make_shared<Pinch>();
    pinch->object = obj;
    obj->addEventListener("touch", [pinch](engine::Event& e) {
        if (e.phase == "began") addFinger(pinch, e);
        return true;
    });
}

} // namespace libFunction
