/*
 * Builds the feed's widgets out of engine shapes and the widget library's parts. The icon holds
 * its running turn as a handle, which show fills and hide cancels and clears, so repeated calls do
 * no harm. newGroupTextbox sets a backdrop, line, text box, button and icon around the strip's
 * centre and returns them as one object, whose fields the caller uses later to clear, disable or
 * animate the parts.
 */
#include "activity/UI.h"

#include "libraries/runtime/runtime.h"

namespace activity::UI {

void IconLoading::show() {
    isVisible = true;
    // A second turn would overwrite the handle of the first and leave hide unable to stop it.
    if (spin_) return;
    spin_ = rt().tweens().to(
        scope(), std::static_pointer_cast<engine::DisplayObject>(shared_from_this()),
        {.to = {{engine::Prop::Rotation, rotation + 360}}, .time = 1000, .iterations = 0, .tag = kTag});
}

void IconLoading::hide() {
    isVisible = false;
    if (spin_) rt().tweens().cancel(spin_);
    // Only an empty handle lets the next show start a turn.
    spin_ = nullptr;
}

void IconLoading::setPosition(std::optional<double> px, std::optional<double> py) {
    if (px) x = *px;
    if (py) y = *py;
}

IconLoadingPtr newIconLoading(double size) {
    auto icon = std::make_shared<IconLoading>(size);
    icon->isVisible = false;
    return icon;
}

std::shared_ptr<libUI::tv::TableView> newTableView(libUI::UITableViewOptions options) {
    // The caller's rules are replaced, whatever they were; the options come by value, so its own
    // copy stays as it was.
    options.rules = libUI::tv::ListRules::feed();
    return libUI::newTableView(options);
}

std::string sendLabel(const std::string& language) {
    return language == "vi" ? "Gửi" : "Send";
}

SendBarPtr newGroupTextbox(const engine::GroupPtr& parent, double width, double height,
                           const std::string& linePosition, const std::string& buttonName,
                           const std::string& placeholder, const std::string& language,
                           std::function<bool(engine::Event&)> onEvent) {
    auto bar = std::make_shared<SendBar>();
    bar->bg = std::make_shared<engine::Rect>(width, height);
    bar->bg->setFillColor(1, 0, 0, 0);
    bar->insert(bar->bg);
    // The line is 2 thick, so 1 inward keeps it inside the strip: at height 100 the top line lies
    // at -49 and covers -50 to -48.
    double ly = linePosition == "top" ? -height / 2 + 1 : height / 2 - 1;
    bar->line = std::make_shared<engine::Line>(-width / 2, ly, width / 2, ly);
    bar->line->strokeWidth = 2;
    bar->line->setStrokeColor(1, 1, 1, 1);
    bar->insert(bar->line);

    // At width 900 the box is 650 wide and centred at -108, so it spans -433 to 217.
    double boxW = width - 250, boxH = height - 34;
    bar->textbox = newTextBox({.width = boxW,
                               .height = boxH,
                               .hasBackground = true,
                               .textColor = {0, 0, 0, 1},
                               .font = "Arial",
                               .fontSize = 100,
                               .base = 3,
                               .space = 10,
                               .placeHolder = placeholder,
                               .name = "textbox"});
    // Inserted here, not through the options: the field keeps its options, and the bar keeps it.
    bar->insert(bar->textbox);
    bar->textbox->x = -width / 2 + 17 + boxW / 2;

    // The 51 is three gaps of 17: left of the box, between box and button, and right of the
    // button. The button is thus 199 wide at any width; at 900 it spans 234 to 433.
    double btnW = width - boxW - 51, btnH = height - 25;
    bar->btnSend = libUI::newButton({.background = "images/button/frame_button_white.png",
                                     .width = btnW,
                                     .height = btnH,
                                     .text = sendLabel(language),
                                     .font = "UVN ThangVu",
                                     .fontSize = 70,
                                     .base = -2,
                                     .space = 25,
                                     .textColor = engine::Color{0, 0, 0, 1},
                                     .name = buttonName,
                                     .x = width / 2 - 17 - btnW / 2,
                                     .y = 0,
                                     .onEvent = std::move(onEvent),
                                     .subsideScale = -0.03});
    bar->insert(bar->btnSend);
    bar->iconLoading = newIconLoading(40);
    bar->iconLoading->setPosition(bar->btnSend->dx(), bar->btnSend->dy());
    bar->insert(bar->iconLoading);
    if (parent) parent->insert(bar);
    return bar;
}

} // namespace activity::UI
