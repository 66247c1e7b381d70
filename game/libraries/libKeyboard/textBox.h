#pragma once
// The keyboard text box: a white box with a one-line text and a grey placeholder that binds the
// on-screen keyboard when tapped, shows what it types (asterisks for a password, grouped amounts for a
// currency) and passes the keyboard's "userInput" events on to its own listeners.
#include <memory>
#include <optional>
#include <string>

#include "libraries/libKeyboard/keyboard.h"

namespace libKeyboard {

class TextBox;

// The text inside a box: the keyboard's input. Its text keeps its end in sight: a text as wide as the
// box or wider is right-aligned just inside the box's right edge.
class BoxText : public KeyboardInput {
  public:
    bool isShowKeyboard = false;
    engine::ObjectPtr placeHolder;

    void setText(const std::string& value) override;
    void setTextColor(double r, double g, double b, double a = 1);
    void setPlaceHolder(const std::string& text);
    void hidePlaceHolder();
    // Visible exactly when nothing is shown and the keyboard is not up for this box.
    void updatePlaceHolder();
};
using BoxTextPtr = std::shared_ptr<BoxText>;

struct TextBoxOptions {
    KeyboardPtr keyboard; // without it no box is made
    double width = 100, height = 30, padding = 10;
    std::string type = "text"; // "text", "password", "number", "currency"
    std::string font = engine::Text::kSystemFont;
    double fontSize = 16;
    libBmf::FontRef bmfFont;
    std::optional<double> bmfSize, base, space, lineHeight;
    std::optional<double> widthText; // a bitmap box's text wraps at widthText - 10
    std::string placeHolder;
    bool strokeBg = false, hideBackground = false;
    std::optional<std::size_t> limit; // 15 for a currency box
};

class TextBox : public engine::Group, public Focusable {
  public:
    std::shared_ptr<engine::Rect> bg;
    std::shared_ptr<engine::Container> container;
    engine::ObjectPtr placeHolder;
    BoxTextPtr text;
    std::weak_ptr<Keyboard> keyboard;
    double padding = 10;

    void setEnabled(bool flag) { bg->fields.set("isEnabled", flag); }
    bool getEnabled() const { return bg->fields.getBool("isEnabled", true); }
    void setText(const std::string& value) { text->setText(value); }
    const std::string& getText() const { return text->buffer; }
    // Missing parts count as 1.
    void setBackgroundColor(std::optional<double> r = {}, std::optional<double> g = {},
                            std::optional<double> b = {}, std::optional<double> a = {});
    // Missing colour parts count as 0, a missing alpha as 1.
    void setTextColor(std::optional<double> r = {}, std::optional<double> g = {},
                      std::optional<double> b = {}, std::optional<double> a = {});
    void setPlaceHolderColor(double r, double g, double b, std::optional<double> a = {});
    // Binds the keyboard to this box and shows it, as a tap would (nothing while disabled).
    void setFocus() override;
    void setWidth(std::optional<double> width);
    void setKeyboard(const KeyboardPtr& kb);
};
using TextBoxPtr = std::shared_ptr<TextBox>;

// The box, or nothing without a keyboard.
TextBoxPtr newTextBox(const TextBoxOptions& options);

} // namespace libKeyboard
