#pragma once
// The on-screen keyboard: a group that draws its keys across the bottom of the screen and types into
// one bound input at a time. Touches on the keys, and controller keys ("keyController"), drive it; it
// reports every key as "keyEvent" on itself and tells the bound input about focus and visibility
// through "userInput" events on the input. The pages and the editing rules live in
// pages.h and buffer.h; this is the widget over them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/text.h"
#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libKeyboard/buffer.h"
#include "libraries/libKeyboard/pages.h"

namespace engine {
class Sound;
}

namespace libKeyboard {

using engine::Color;

// What the keyboard types into. The input shows its text through a child display object (a system
// text or a bitmap text); the keyboard reads its kind and limit and writes the buffer through setText.
// Its parent holds the cursor while it is bound; its grandparent (a text box) gets the focus events.
class KeyboardInput : public engine::Group {
  public:
    std::string buffer; // the input's own copy of its text
    std::string type = "text";
    std::optional<std::size_t> limit;
    // Set on a box text: the cursor goes to the end of its text. Without it the cursor follows the
    // last line of a bitmap text.
    std::optional<double> widthBox;
    std::string type_text = "text"; // the cursor it wants: "bitfont" or "text"
    struct InfoFont {
        libBmf::FontRef font;
        double size = 10;
    };
    std::optional<InfoFont> info_font;
    std::optional<Color> color; // the cursor's colour
    std::optional<double> size; // the cursor's size
    // The object that shows the text (a engine::Text or a libBmf::BmfText), placed in this group.
    engine::ObjectPtr display;

    // Sets the buffer and shows it (one "*" per character for a password).
    virtual void setText(const std::string& value);
    const std::string& getText() const { return buffer; }
    // The text the display object shows.
    std::string shown() const;
    // Where the cursor stands after the text, in the coordinates of this input's parent; nothing when
    // there is no line to follow.
    std::optional<engine::Point> textEnd() const;

  protected:
    void showText(const std::string& text);
};
using InputPtr = std::shared_ptr<KeyboardInput>;

// An input in a system font or, with a font, a bitmap font; anchored at its centre.
struct InputOptions {
    libBmf::FontRef bmfFont;
    double bmfSize = 30;
    std::string font = engine::Text::kSystemFont;
    double fontSize = 16;
    std::string type = "text";
    std::optional<std::size_t> limit;
};
InputPtr newInput(const InputOptions& options);
inline InputPtr newInput() {
    return newInput(InputOptions{});
}

struct KeyboardOptions {
    std::optional<std::string> tapSound; // played when a key is lifted inside it
    std::optional<double> padding;       // gap around the key area and each face (2)
    std::optional<double> radiusKey;     // corner radius of the faces (0)
    // Taken only when exactly four numbers 0..1.
    std::optional<std::vector<double>> colorKey, colorBgKeyboard, colorKeypress, colorShiftKey;
    std::optional<Color> textColor;
    libBmf::FontRef bmfFont; // bitmap labels when given
    double bmfSize = 100, xOffset = 0, yOffset = 0;
    std::string font = engine::Text::kSystemFontBold;
    std::optional<double> fontSize; // 20
    std::function<void(class Keyboard&)> onShow, onHide;
    engine::GroupPtr parent; // the view is moved there
    std::string keyControllerOk = "O", keyControllerBack = "A";
    std::optional<std::string> orientation; // the device's current one
};

// A text box the keyboard can bind again after it was rebuilt (the grandparent of its input).
class Focusable {
  public:
    virtual ~Focusable() = default;
    virtual void setFocus() = 0;
};

class KeyView;
class KeyPage;
class KeyPreview;
class KeyCursor;

class Keyboard : public engine::Group {
  public:
    std::string buffer;
    engine::GroupPtr view;
    std::shared_ptr<engine::Rect> keyboardBackground;
    std::shared_ptr<KeyPage> groupKey;
    std::shared_ptr<KeyPreview> keyPressGroup;
    std::shared_ptr<KeyCursor> cursor;
    bool isShifted = false;
    std::string language = "vi_te";
    double padding = 2, radiusKey = 0;
    std::string keyboard_name;
    bool isShow = false;
    std::weak_ptr<KeyboardInput> input;
    std::optional<std::string> tapSound;
    std::shared_ptr<engine::Sound> tapSoundHandle;
    std::function<void(Keyboard&)> onShow, onHide;
    double boardMaxHeight = 0;
    int numRowKey = 0, currentRowKey = 1, numKeyInRow = 0;
    std::optional<int> currentKeyInRow;
    std::string keyControllerOk = "O", keyControllerBack = "A";
    std::string orientation;
    engine::TweenPtr tweenShow, tweenHide;
    Color colorKey{253 / 255., 253 / 255., 253 / 255., 1},
        colorBgKeyboard{220 / 255., 220 / 255., 220 / 255., 1},
        colorKeypress{73 / 255., 144 / 255., 249 / 255., 1},
        colorShiftKey{120 / 255., 120 / 255., 120 / 255., 1},
        colorHighlight{155 / 255., 155 / 255., 155 / 255., 1}, textColor{0, 0, 0, 1};
    libBmf::FontRef bmfFont;
    double bmfSize = 100, xOffset = 0, yOffset = 0;
    std::string font = engine::Text::kSystemFontBold;
    double fontSize = 20;

    void show(double time = 150, std::function<void()> callback = {});
    void hide(double time = 150, std::function<void()> callback = {});
    void setOrientation(const std::string& name);
    // A touch that ends on `hit` binds `in` and shows the keyboard. The hit object takes touches only
    // while its "isEnabled" field is true (true when it has none).
    void registerInput(const engine::ObjectPtr& hit, const InputPtr& in);
    // Takes the touch handler registerInput gave the hit object off again.
    void unregisterInput(const engine::ObjectPtr& hit);
    // Binds the input (letting the bound one go first), shows the keyboard and the cursor.
    void bind(const InputPtr& in);
    const std::string& getBuffer() const { return buffer; }
    void setBuffer(const std::string& text);
    void clearBuffer();
    void setTextInputFromBuffer();
    // Unbinds the input; the buffer empties with it, so the next input starts from its own text.
    void clearInput();
    void deleteChar();
    double getContentHeight() const { return boardMaxHeight; }
    void newCursor(const std::string& kind, const libBmf::FontRef& cursorFont = {}, double cursorSize = 10);
    void newDisplay();
    void newGroupKey(const std::string& page);
    bool onKeyEvent(engine::Event& e);
    void remove();
    // Stops its timers and runtime listeners and removes the cursor (also when a parent removes it).
    void letGoOfRuntime();

    // The bound input while it exists.
    InputPtr boundInput() const;

    // Key handling, for the key views.
    bool keyTouch(KeyView& key, engine::Event& e);

  private:
    void writeInput();
    void dispatchKeyEvent(const std::string& phase, const Key& key, const std::string& text,
                          bool isLimitText);
    void actKey(KeyView& key);
    void sendUserInput(const InputPtr& in, const std::string& status, const std::string& phase,
                       std::optional<double> time = {});
    void stopBackspace();
    void stopRepeat();
    void startListening();
    void stopListening();
    void controllerStep(const std::string& keyName);
    void setHighlight(std::optional<int> row, std::optional<int> key);
    void restoreHighlightedFace();
    KeyView* highlightedKey() const;
    double contentWidth() const;
    double contentHeight() const;

    engine::TimerPtr backspaceRepeat_, controllerRepeat_;
    engine::ListenerId touchListener_ = 0, controllerListener_ = 0;
    bool okHeld_ = false;
    std::string shownPage_;
};
using KeyboardPtr = std::shared_ptr<Keyboard>;

// The keyboard, built hidden.
KeyboardPtr new_(const KeyboardOptions& options);
inline KeyboardPtr new_() {
    return new_(KeyboardOptions{});
}

} // namespace libKeyboard
