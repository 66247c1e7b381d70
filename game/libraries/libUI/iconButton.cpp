/*
 * Turns icon options into a newButton call, with a fully transparent square as the shape, so the
 * touch area keeps its size whatever the picture's dimensions.
 */
#include "libraries/libUI/iconButton.h"

namespace libUI {

ButtonPtr newIconButton(const IconButtonOptions& o) {
    // A caller without a handler gets one that returns true for any event.
    return newButton({.shape = "rect",
                      .fillColor = Color{0, 0, 0, 0},
                      .width = o.size,
                      .height = o.size,
                      .image = o.image,
                      .widthImage = o.widthImage,
                      .heightImage = o.heightImage,
                      .name = o.name,
                      .x = o.x,
                      .y = o.y,
                      .xScale = o.xScale,
                      .yScale = o.yScale,
                      .onEvent = o.onEvent ? o.onEvent : [](engine::Event&) { return true; },
                      .subsideScale = o.subsideScale,
                      .subsideTime = o.subsideTime});
}

} // namespace libUI
