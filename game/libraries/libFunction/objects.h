#pragma once
// Display-object checks, listeners added once per event name, the rest pose and the scale factors.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"

namespace libFunction {

using engine::DisplayObject;
using engine::ObjectPtr;

// Display objects. removeObject removes a live object and gives back null; anything else comes
// back unchanged.
ObjectPtr removeObject(const ObjectPtr& obj);
bool objectIsExist(const ObjectPtr& obj);
engine::Point getGlovalXY(const DisplayObject& obj); // centre of its screen bounds
bool posisionInObject(engine::Point p, const DisplayObject& obj, double margin = 0);
bool hasCollided(const ObjectPtr& a, const ObjectPtr& b);
// A new image of the file in the old one's place (same parent depth, position, anchor, scale).
std::shared_ptr<engine::Image> setImage(const ObjectPtr& old, const std::string& file);

// Listeners that an object carries at most once per event name. The handler gets the object first.
using ObjectHandler = std::function<bool(DisplayObject&, engine::Event&)>;
void addEventListener(const std::string& eventName, const ObjectPtr& obj, ObjectHandler handler);
void removeEventListener(const std::string& eventName, const ObjectPtr& obj);
bool hasListenerField(const std::string& eventName, const DisplayObject& obj);

// The rest pose: dx, dy, dxScale, dyScale kept in the object's fields. addSet records the current
// pose; setPosition and setScale set the pose (a missing value keeps the current one) and apply it.
void addSet(const ObjectPtr& obj);
void setPosition(DisplayObject& obj, std::optional<double> x = std::nullopt,
                 std::optional<double> y = std::nullopt);
void setScale(DisplayObject& obj, std::optional<double> sx = std::nullopt,
              std::optional<double> sy = std::nullopt);

// Scale factors from the horizontal and vertical content scales: each divided by the larger one,
// and the distortion 1 minus the smaller factor.
struct ScaleFactors {
    double dxScale = 1, dyScale = 1, dScale = 0;
};
ScaleFactors getScale(double contentScaleX, double contentScaleY);
// From the running window's content scales (1, 1 with no window).
ScaleFactors getScale();

} // namespace libFunction
