#pragma once
// A single-line text field drawn by the engine, fed by SDL's text input, and the keyboard focus
// that decides which field the typing goes to.
//
// The field is a clipping box (width x height, centred on its position) holding its text, or one "*"
// per character when secure, and a blinking caret after the last character while it has the focus.
// The caret always stands at the end: typing appends, Backspace removes the last character. A
// multi-line field wraps its text from the top edge down and Enter breaks a line there instead of
// ending the edit.
//
// While a field has the focus, the keys that act as the back key reach it first, as a phone's back
// key first hides its keyboard: Escape and the back key end the edit ("ended", the text kept),
// Backspace deletes, and none of them goes further.
//
// Its "userInput" listeners get, at once, the phases
//   "began"      when it takes the keyboard focus,
//   "editing"    for every change, with extra fields newCharacters, oldText, text, startPosition
//                (a paste is one change carrying the whole pasted text),
//   "submitted"  on Enter (the edit ends there; the focus is released without an "ended"),
//   "ended"      when the focus goes elsewhere or is cleared.
// setText changes the text without any event. A removed field loses the focus silently.
//
// The input type ("default", "number") is kept for the game to read; the game filters what it
// accepts, as it would with a phone's own keyboard.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/display/text.h"
#include "engine/runtime/runtime.h"

union SDL_Event;

namespace engine {

struct TextFieldOptions {
    double width = 200, height = 40; // content units
    double fontSize = 0;             // 0: 60% of the height
    std::string font;                // as for Text: "" is the system font
    bool multiLine = false;
};

class TextField : public Container {
  public:
    // The host lays the field's text out from the start (see Text).
    explicit TextField(const HostPtr& host, TextFieldOptions options = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& inputType() const { return inputType_; }
    void setInputType(const std::string& type) { inputType_ = type; }
    bool isSecure() const { return secure_; }
    void setSecure(bool secure);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign align);
    void setTextColor(double r, double g, double b, double a = 1);
    // Byte position of the caret (the text's end).
    size_t caret() const { return text_.size(); }
    bool hasFocus() const { return focused_; }
    bool isMultiLine() const { return multiLine_; }
    // Resizes the box; the text is laid out again.
    void setSize(double width, double height);

    // What the field shows (the text, or asterisks when secure).
    const Text& label() const { return *label_; }

  private:
    friend class TextInput;
    void layout();
    void setFocused(bool focused);

    std::string text_, inputType_ = "default";
    bool secure_ = false, focused_ = false, multiLine_ = false;
    TextAlign align_ = TextAlign::Left;
    TextPtr label_, lastLine_; // lastLine_ measures where the caret stands in a multi-line field
    std::shared_ptr<Rect> caret_;
};
using TextFieldPtr = std::shared_ptr<TextField>;

// The keyboard focus and the typing of the run.
class TextInput : public Service {
  public:
    explicit TextInput(Runtime& rt);
    ~TextInput() override;

    // Gives the field the keyboard focus (nullptr clears it). "ended" to the old field, "began" to the new.
    void setFocus(const TextFieldPtr& field);
    TextFieldPtr focused() const;

    // What the keyboard does to the focused field (tests call these directly).
    void typeText(const std::string& utf8);
    void deleteBack();
    void submit();
    void paste(); // the clipboard's text, as one change

  private:
    void send(const TextFieldPtr& field, const std::string& phase);
    void change(const TextFieldPtr& field, const std::string& newText, const std::string& newCharacters);
    void frame();
    static int watch(void* self, SDL_Event* event);

    Runtime& rt_;
    std::weak_ptr<TextField> focus_;
    std::mutex mutex_;
    std::vector<std::string> typed_; // from SDL, taken in at the frame's Typing stage ("\x16" = paste)
    bool watching_ = false;
    Scope scope_;
};

} // namespace engine
