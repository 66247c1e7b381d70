#pragma once
// The text field that shows its value as bitmap text and opens the engine's text field only while
// the player edits; a grey bitmap placeholder stands in for an empty value. The multi-line variant
// wraps its value from the top and lets Enter break a line.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/textfield/text_field.h"
#include "libraries/libBmf/libBmf.h"

namespace libUI {

struct TextFieldOptions {
    double width = 0, height = 0; // required
    engine::GroupPtr parent;
    bool isSecure = false;
    std::string inputType = "default"; // "number": keeps only text that reads as a number
    bool hasBackground = false;
    std::string align = "left";
    engine::Color textColor{0, 0, 0, 1};
    libBmf::FontRef font; // default: defaults().font
    std::optional<double> fontSize, base, space;
    std::function<bool(engine::Event&)> listener; // every touch on the field
    std::string placeHolder;
    bool isMultiLine = false;
    double paddingTop = 20;           // a multi-line value's inset below the top edge
    std::optional<double> lineHeight; // of the value shown
    std::string textboxFont;          // the engine field's own font ("": the system font)
    std::optional<double> textboxSize;
    std::string name;
};

class UITextField : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> bg;
    std::shared_ptr<engine::Container> container;
    libBmf::TextPtr textPlaceHolder, textValue;
    engine::TextFieldPtr textfield;
    std::optional<std::string> text;
    bool isEnabled = true;
    engine::TimerPtr timerSetFocus;
    std::weak_ptr<engine::Group> _groupMove;
    double _yMove = 0;
    std::optional<double> _timeMove;
    std::weak_ptr<UITextField> _textfieldNext;
    std::function<void()> _finalize;

    void setFocus();
    void clearFocus();
    void setFocusNext(const std::shared_ptr<UITextField>& next) { _textfieldNext = next; }
    void setEnabled(bool flag) { isEnabled = flag; }
    void setText(const std::string& value);
    void setText(double value);
    std::optional<std::string> getText() const { return text; }
    void setTextColor(double r, double g, double b, double a = 1);
    // Ignored without a text.
    void setPlaceHolder(const std::optional<std::string>& text);
    void setPlaceHolderColor(double r, double g, double b, double a = 1);
    void setBackgroundColor(double r, double g, double b, double a = 1);
    void setStrokeColor(double r, double g, double b, double a = 1);
    void setStrokeWidth(double w);
    // A width resizes the backdrop, the clip (15 inside each side) and the engine field; an inset
    // narrows the clip and the field by that much and moves them left by half of it. A height
    // resizes all three.
    void setSize(std::optional<double> width, std::optional<double> height = {},
                 std::optional<double> inset = {});
    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void setScaleText(double sx = 1, double sy = 1);
    void autoMoveGroup(const engine::GroupPtr& group, double yMove, std::optional<double> timeMove = {});
    // "userInput" keeps one input listener (replacing the previous one); other names register on the group.
    engine::ListenerId addEventListener(const std::string& name, engine::Listener handler);

  private:
    friend std::shared_ptr<UITextField> newTextField(const TextFieldOptions&);
    bool touch(engine::Event& e);
    bool userInput(engine::Event& e);
    void showValue();
    void layoutValue();
    void moveGroup(bool editing);

    TextFieldOptions opt_;
    engine::Listener inputListener_;
    bool touchFocus_ = false;
    int touchId_ = 0;
};
using TextFieldPtr = std::shared_ptr<UITextField>;

TextFieldPtr newTextField(const TextFieldOptions& options);

} // namespace libUI
