#pragma once
// The feed's widgets: the spinning loading icon, the feed list (the widget library's table-view
// wrapper over the feed's table view), the send bar (a text field, a send button and a loading
// icon on one strip) and the button constructor. The text field and the button are the widget
// library's own; the feed only sets them up its way.
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/runtime.h"
#include "libraries/libUI/button.h"
#include "libraries/libUI/buttonWidget.h"
#include "libraries/libUI/switchButtons.h"
#include "libraries/libUI/tableView.h"
#include "libraries/libUI/textField.h"

namespace activity::UI {

// Animations of the feed's screens carry this tag, so hiding the overlay stops them all.
inline constexpr const char* kTag = "tran_activity";

// A picture that turns once a second while shown.
class IconLoading : public engine::Image {
  public:
    explicit IconLoading(double size) : engine::Image("activity/images/iconloading.png", size, size) {}
    void show();
    void hide();
    void setPosition(std::optional<double> px, std::optional<double> py);
    bool spinning() const { return spin_ != nullptr; }

  private:
    engine::TweenPtr spin_;
};
using IconLoadingPtr = std::shared_ptr<IconLoading>;

IconLoadingPtr newIconLoading(double size);

// The feed list: the wrapper's list with the feed's rules, so its scroll helpers measure the view's
// scroll height (never less than the view).
std::shared_ptr<libUI::tv::TableView> newTableView(libUI::UITableViewOptions options);

using libUI::newButton;
using libUI::newButtonTwoImage;
using libUI::newButtonWidget;

// The feed text box: the widget library's text field (placeholder, echo, the secure, number and
// multi-line variants).
inline libUI::TextFieldPtr newTextBox(const libUI::TextFieldOptions& options) {
    return libUI::newTextField(options);
}

// One strip: an invisible backdrop, a white line at its top or bottom edge, the text box on the
// left, the send button on the right and a loading icon over the button.
class SendBar : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> bg;
    std::shared_ptr<engine::Line> line;
    libUI::TextFieldPtr textbox;
    libUI::ButtonPtr btnSend;
    IconLoadingPtr iconLoading;
};
using SendBarPtr = std::shared_ptr<SendBar>;

// The send button's label in the language ("Gửi" for "vi", "Send" for any other).
std::string sendLabel(const std::string& language);

SendBarPtr newGroupTextbox(const engine::GroupPtr& parent, double width, double height,
                           const std::string& linePosition, const std::string& buttonName,
                           const std::string& placeholder, const std::string& language,
                           std::function<bool(engine::Event&)> onEvent);

} // namespace activity::UI
