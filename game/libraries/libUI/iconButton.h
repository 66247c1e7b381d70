#pragma once
// The screens' picture buttons: a transparent square that takes the touch, with a picture centred
// in it (the back, settings and arrow buttons of the menus and overlays).
#include <functional>
#include <string>

#include "libraries/libUI/button.h"

namespace libUI {

struct IconButtonOptions {
    std::string name, image;
    double x = 0, y = 0;
    double size = 90;                         // the touch square
    double widthImage = 84, heightImage = 85; // the picture
    double xScale = 1, yScale = 1;            // rest scale
    double subsideScale = -0.1, subsideTime = 20;
    std::function<bool(engine::Event&)> onEvent;
};

ButtonPtr newIconButton(const IconButtonOptions& o);

} // namespace libUI
