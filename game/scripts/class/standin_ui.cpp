/*
 * Builds full-screen fills, text labels and tappable boxes, each put into the group the caller
 * passes and handed back. A button is a group holding a box and a label from the label helper, so
 * both move with it.
 */
#include "scripts/class/standin_ui.h"

#include "libraries/libBmf/libBmf.h"
#include "scripts/class/global.h"

namespace game {

engine::ObjectPtr addBackdrop(const engine::GroupPtr& view, double r, double g, double b) {
    auto& sc = screen();
    auto bg = std::make_shared<engine::Rect>(sc.W, sc.H);
    bg->x = sc.CX, bg->y = sc.CY;
    bg->setFillColor(r, g, b);
    view->insert(0, bg);
    return bg;
}

engine::ObjectPtr addLabel(const engine::GroupPtr& parent, const std::string& text, double x, double y,
                           double size) {
    auto label = libBmf::newText({.text = text, .font = "Arial", .fontSize = size, .parent = parent});
    if (label) label->setPosition(x, y);
    return label;
}

engine::ObjectPtr addButton(const engine::GroupPtr& parent, const std::string& text, double x, double y,
                            std::function<void()> onPress) {
    auto group = std::make_shared<engine::Group>();
    group->x = x, group->y = y;
    auto box = std::make_shared<engine::RoundedRect>(320, 100, 20);
    box->setFillColor(0.95, 0.75, 0.3);
    group->insert(box);
    parent->insert(group);
    // Added after the box so the text draws over it; 0, 0 is the group's own origin, not a screen
    // position.
    addLabel(group, text, 0, 0, 50);
    group->name = text;
    // An empty onPress is allowed: the tap is still reported as handled.
    group->addEventListener("tap", [onPress = std::move(onPress)](engine::Event&) {
        if (onPress) onPress();
        return true;
    });
    return group;
}

} // namespace game
