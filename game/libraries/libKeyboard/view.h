#pragma once
// The keyboard's display objects: a key, a page of keys, the press preview and the text cursor.
#include <memory>
#include <string>
#include <vector>

#include "libraries/libKeyboard/keyboard.h"

namespace libKeyboard {

// A label in the system font or a bitmap font; one interface for both.
struct Label {
    engine::ObjectPtr object;
    bool bitmap = false;
    void setText(const std::string& text);
    void setSize(double size);
    void setColor(const Color& c);
    void setFont(const libBmf::FontRef& font); // bitmap labels only
};
// A label of the keyboard's kind: a bitmap text with its bitmap font, else a system-font text.
Label makeLabel(const Keyboard& kb, const std::string& text, double size);

class KeyView : public engine::Group {
  public:
    Key key;
    std::shared_ptr<engine::Rect> keyBackground; // the whole cell: the touch area
    std::shared_ptr<engine::RoundedRect> keyForground;
    Color faceColor; // the face's own colour, restored after a press or a highlight
    Label keyText;
    std::string label; // the text chosen from the record
    double size_default = 0, deviation_size = 0;
    double cellWidth = 0, cellHeight = 0;
    bool hasFocus = false;
    int touchId = 0;

    void setFace(const Color& c) { keyForground->fill = c; }
    // The centre in content coordinates.
    engine::Point centre() const { return localToContent(0, 0); }
};
using KeyViewPtr = std::shared_ptr<KeyView>;

class KeyPage : public engine::Group {
  public:
    std::vector<engine::GroupPtr> rows;
    std::vector<std::vector<KeyViewPtr>> keys;
    PageCells cells;
    void setShift(const Keyboard& kb, bool shifted);
};

class KeyPreview : public engine::Group {
  public:
    std::shared_ptr<engine::RoundedRect> keyBackground, keyForground;
    Label text;
    void show(const Keyboard& kb, const KeyView& key, const engine::Group& row);
    void hide() { isVisible = false; }
};

class KeyCursor {
  public:
    engine::ObjectPtr object;
    std::string type_text = "text";
    engine::TimerPtr blink;
    Label label;

    // Into the input's parent, visible, blinking: visible for 500 ms, then every 250 ms turn about.
    void show(const InputPtr& in);
    void pause();
    void resume();
    // Invisible, back into the keyboard's view.
    void hide(const engine::GroupPtr& view);
    void moveTo(const InputPtr& in);
    void remove();
};

} // namespace libKeyboard
