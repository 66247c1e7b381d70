#pragma once
// Moving, scaling and turning an object with one or more fingers.
#include "engine/runtime/runtime.h"

namespace libFunction {

using engine::ObjectPtr;

// Makes the object movable, scalable and rotatable by touch: each new touch on it puts a circle of
// radius 20 under the finger (in the object's parent), which follows the finger; two or more
// circles turn and scale the object about their centroid, one only drags it. On a device a circle
// goes when its finger lifts; in the simulator circles stay (to stand for several fingers) and a
// double tap on one removes it.
void resizeImage(const ObjectPtr& obj);

} // namespace libFunction
