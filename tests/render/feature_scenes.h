#pragma once
// Scenes that show one feature each, built into a group so that the picture of every feature
// can also be assembled from them.
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"

namespace render_test {

void buildTransforms(const engine::GroupPtr& g);
void buildClipping(const engine::GroupPtr& g);
void buildMask(const engine::GroupPtr& g, double maskOffsetX);
void buildFiltersAndBlends(const engine::GroupPtr& g);
void buildText(engine::Runtime& rt, const engine::GroupPtr& g);
// Emitters are advanced by the runtime; the caller steps time after building.
void buildParticles(engine::Runtime& rt, const engine::GroupPtr& g);
// All of the above side by side, each in a cell of a 3 x 2 grid.
void buildEveryFeature(engine::Runtime& rt, const engine::GroupPtr& g);

} // namespace render_test
