#pragma once
// Plain labels and buttons for the screens that stand in until their own modules arrive.
#include <functional>
#include <string>

#include "engine/display/display.h"

namespace game {

// A full-screen rectangle in one colour at the bottom of view.
engine::ObjectPtr addBackdrop(const engine::GroupPtr& view, double r, double g, double b);

// A text in the game's Arial bitmap font, centred at x, y.
engine::ObjectPtr addLabel(const engine::GroupPtr& parent, const std::string& text, double x, double y,
                           double size = 60);
// A coloured box with a label that calls onPress when tapped.
engine::ObjectPtr addButton(const engine::GroupPtr& parent, const std::string& text, double x, double y,
                            std::function<void()> onPress);

} // namespace game
