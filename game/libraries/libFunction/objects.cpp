/*
 * Answers questions about display objects, swaps images and keeps small records in each object's
 * own fields. A listener's id is stored under a key built from the event name, and that key alone
 * decides whether the object already has such a listener. The rest pose is stored under dx, dy,
 * dxScale and dyScale, which addSet fills from the object and the setters write before applying.
 * The checks accept null or removed objects, while the functions taking a reference need a valid
 * one.
 */
#include "libraries/libFunction/objects.h"

#include "engine/display/image_size.h"
#include "engine/render/render.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {

ObjectPtr removeObject(const ObjectPtr& obj) {
    if (obj && obj->isLive()) {
        obj->removeSelf();
        return nullptr;
    }
    return obj;
}

bool objectIsExist(const ObjectPtr& obj) {
    return obj && obj->isLive();
}

engine::Point getGlovalXY(const DisplayObject& obj) {
    auto b = obj.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// The comparisons are strict, so a point on the edge is outside. A positive margin shrinks the
// area: bounds 0 to 100 with margin 10 accept x above 10 and below 90. A negative one widens it.
bool posisionInObject(engine::Point p, const DisplayObject& obj, double margin) {
    auto b = obj.contentBounds();
    if (b.empty) return false;
    return p.x > b.xMin + margin && p.x < b.xMax - margin && p.y > b.yMin + margin && p.y < b.yMax - margin;
}

// Compares bounding boxes only, and touching edges count: x ranges 0 to 10 and 10 to 20 collide if
// the y ranges meet too.
bool hasCollided(const ObjectPtr& a, const ObjectPtr& b) {
    if (!objectIsExist(a) || !objectIsExist(b)) return false;
    auto ba = a->contentBounds(), bb = b->contentBounds();
    if (ba.empty || bb.empty) return false;
    return ba.xMin <= bb.xMax && bb.xMin <= ba.xMax && ba.yMin <= bb.yMax && bb.yMin <= ba.yMax;
}

std::shared_ptr<engine::Image> setImage(const ObjectPtr& old, const std::string& file) {
    double x = 0, y = 0, ax = 0.5, ay = 0.5, sx = 1, sy = 1;
    engine::Group* parent = nullptr;
    long index = -1;
    if (old) {
        x = old->x, y = old->y, ax = old->anchorX, ay = old->anchorY, sx = old->xScale, sy = old->yScale;
        parent = old->isLive() ? old->parent() : nullptr;
        // The index must be read before the removal, while the old object is still among the
        // parent's children. Inserting there afterwards restores the depth: A, old, B becomes A, B
        // and then A, new, B.
        if (parent) index = parent->indexOf(old.get());
    }
    // Keep the parent alive across the removal of its child.
    auto parentHold = parent ? std::static_pointer_cast<engine::Group>(parent->shared_from_this()) : nullptr;
    removeObject(old);
    auto image = engine::newImage(rt().host(), file);
    image->x = x, image->y = y, image->anchorX = ax, image->anchorY = ay, image->xScale = sx,
    image->yScale = sy;
    if (parentHold)
        parentHold->insert(static_cast<size_t>(index < 0 ? parentHold->numChildren() : index), image);
    return image;
}

namespace {
std::string listenerKey(const std::string& eventName) {
    return "listener:" + eventName;
}
} // namespace

bool hasListenerField(const std::string& eventName, const DisplayObject& obj) {
    return obj.fields.has(listenerKey(eventName));
}

void addEventListener(const std::string& eventName, const ObjectPtr& obj, ObjectHandler handler) {
    if (!objectIsExist(obj) || !handler || hasListenerField(eventName, *obj)) return;
    // The handler is stored on the object itself, so a strong pointer in it would form a cycle and
    // keep the object alive.
    std::weak_ptr<DisplayObject> weak = obj;
    auto id = obj->addEventListener(eventName, [weak, handler = std::move(handler)](engine::Event& e) {
        auto self = weak.lock();
        return self ? handler(*self, e) : false;
    });
    obj->fields.set(listenerKey(eventName), static_cast<double>(id));
}

void removeEventListener(const std::string& eventName, const ObjectPtr& obj) {
    if (!obj || !hasListenerField(eventName, *obj)) return;
    auto id = static_cast<engine::ListenerId>(obj->fields.getNumber(listenerKey(eventName)));
    if (obj->isLive()) obj->removeEventListener(eventName, id);
    // The key goes even when the object is no longer live, so hasListenerField turns false and a
    // live object can take a new listener for this event.
    obj->fields.erase(listenerKey(eventName));
}

void addSet(const ObjectPtr& obj) {
    if (!objectIsExist(obj)) return;
    obj->fields.set("dx", obj->x);
    obj->fields.set("dy", obj->y);
    obj->fields.set("dxScale", obj->xScale);
    obj->fields.set("dyScale", obj->yScale);
}

void setPosition(DisplayObject& obj, std::optional<double> x, std::optional<double> y) {
    // A missing value comes from the object, not from the stored pose: with dx 10 and the object
    // now at x 50, setting only y makes dx 50.
    obj.fields.set("dx", x.value_or(obj.x));
    obj.fields.set("dy", y.value_or(obj.y));
    obj.x = obj.fields.getNumber("dx");
    obj.y = obj.fields.getNumber("dy");
}

void setScale(DisplayObject& obj, std::optional<double> sx, std::optional<double> sy) {
    obj.fields.set("dxScale", sx.value_or(obj.xScale));
    obj.fields.set("dyScale", sy.value_or(obj.yScale));
    obj.xScale = obj.fields.getNumber("dxScale");
    obj.yScale = obj.fields.getNumber("dyScale");
}

ScaleFactors getScale(double cx, double cy) {
    double s = cx > cy ? cx : cy;
    // Avoids dividing by zero and returns the defaults 1, 1, 0. Otherwise 2 and 1.5 give 1, 0.75
    // and a distortion of 0.25.
    if (s <= 0) return {};
    ScaleFactors f{cx / s, cy / s, 0};
    f.dScale = 1 - (f.dxScale < f.dyScale ? f.dxScale : f.dyScale);
    return f;
}

// The running window's content scales; with no window they are 1 and 1.
ScaleFactors getScale() {
    auto scale = engine::contentScale(rt());
    return getScale(scale.x, scale.y);
}

} // namespace libFunction
