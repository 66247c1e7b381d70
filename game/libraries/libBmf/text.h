#pragma once
// The bitmap text object. It is a group of lines; each line is a group of letters standing left to
// right, their vertical centres on the line's axis. Lines are 2 x lineHeight apart, centred on the
// text's origin, each anchored by the alignment and scaled by size / the font's size. The text itself
// is anchored by the bounds of all its lines (its centre unless anchorX/anchorY say otherwise).
//
// Layout is measured in font units and never looks at any scale given to the text or its parents.
// Growing or shrinking a text at its end touches only the letters at the end (typing effects and the
// on-screen keyboard rely on that), so a word that typing carried to a new line stays there.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timer/timer.h"
#include "libraries/libBmf/font.h"

namespace libBmf {

struct TextOptions {
    std::string text;
    FontRef font;                     // required: a text without a font shows nothing
    std::optional<double> fontSize;   // default: the font's info.size
    std::string align = "center";     // "left", "center" or "right"
    std::optional<double> width;      // wrap width; none: no wrapping
    std::optional<double> lineHeight; // default: the font's info.lineHeight
    std::optional<double> base;       // default: the font's info.base
    std::optional<double> space;      // default: the font's info.space
    engine::GroupPtr parent;          // inserted there once laid out
};

class BmfText;
using TextPtr = std::shared_ptr<BmfText>;

TextPtr newText(const TextOptions& options);

// Shows a text in whichever kind of text object this is: a bitmap text or a text in the system fonts.
// False (and nothing changed) for any other object.
bool setTextOf(engine::DisplayObject& object, std::string_view text);

// One letter: a glyph picture or a space cell (an all but transparent box that takes room).
struct Letter {
    engine::ObjectPtr object;  // engine::Image for a glyph, engine::Rect for a space cell
    std::string character;     // " " for a space cell, "?" for a glyph the font lacks
    int index = 0;             // position in letter(), from 1
    bool first_char = false;   // the first letter of its line
    bool isSymbolChat = false; // an emoticon glyph (keeps its own colours)
    bool isSpace = false;
    engine::DisplayObject* operator->() const { return object.get(); }
};

class BmfLine : public engine::Group {
  public:
    BmfLine() { children_.reserve(32); } // a paragraph line holds a few dozen letters
    int index = 0;                       // position in lines(), from 1
    bool isLineDown = false;             // a line break of the text began this line
};
using LinePtr = std::shared_ptr<BmfLine>;

// Fixed at creation from the options or the font; kept when the font changes.
struct TextInfo {
    double base = 1;
    double space = 14;
};

struct FillEffectParams {
    std::optional<engine::Color> dark, light; // the duotone colours
};

class BmfText : public engine::Group {
    struct Private {};

  public:
    explicit BmfText(Private);

    // Properties: reading gives the stored value, assigning lays the text out again as each says.
    const std::string& text() const { return text_; }
    // Ignored on a text without a font.
    void setText(std::string_view value);
    void setText(const char* value) { setText(std::string_view(value)); }
    void setText(const std::string& value) { setText(std::string_view(value)); }
    void setText(double number) { setText(numberText(number)); }
    const FontPtr& font() const { return font_; }
    // The whole text is laid out again in the font, even the same one. An unknown name is ignored.
    void setFont(const FontRef& f);
    const std::string& align() const { return align_; }
    // Anything but "right" and "center" is stored as "left".
    void setAlign(std::string_view a);
    double size() const { return size_; }
    // Rescales and restacks the lines; the wrapping is not done again.
    void setSize(double s);
    std::optional<double> paragraphWidth() const { return paragraphWidth_; }
    // Widened by (1 + yScale - xScale) while the text is stretched vertically, then laid out again.
    void setParagraphWidth(double w);
    double lineHeight() const { return lineHeight_; }
    void setLineHeight(double h);
    const TextInfo& info() const { return info_; }

    const std::vector<LinePtr>& lines() const { return lines_; }
    const std::vector<Letter>& letter() const { return letters_; }
    // The 0-based letter that character number i of the text (from 0) made; -1 for a line break, a
    // space dropped where a line wraps, and past the end.
    int letterOfChar(size_t i) const { return i < chars_.size() ? chars_[i].letter : -1; }

    // Tints every letter but emoticons; letters made later get the colour too.
    void setFillColor(double r = 1, double g = 1, double b = 1, double a = 1);
    // Gives every letter present the filter (letters made later do not get it).
    void fillEffect(std::optional<engine::FillFilter> effect, const FillEffectParams& params = {});
    // Rest scale and position, applied at once.
    void setScale(double sx = 1, double sy = 1);
    void setPosition(std::optional<double> px = std::nullopt, std::optional<double> py = std::nullopt);
    // Keeps lines 1 .. n-1 and cuts the text to them. False (nothing changed) when n is not a line.
    bool clearLines(int n);

    // Rest pose.
    double dx = 0, dy = 0, dxScale = 1, dyScale = 1;
    // Filled by the text's owner; emptied (timers cancelled, then _finalize called) when the text is
    // taken off the display. A single timer goes under any name.
    std::map<std::string, engine::TimerPtr> timer;
    std::function<void()> _finalize;

  private:
    friend TextPtr newText(const TextOptions& options);

    // What each character of the current text made.
    struct CharSlot {
        int letter = -1; // 0-based letter, or -1 (line break, dropped space)
    };

    void assign(std::string_view value, bool fromRelayout);
    void fullLayout(std::string_view value);
    void append(std::string_view tail);
    void prefixCut(size_t keepChars, std::string_view value);
    void layoutChars(std::string_view chars);
    void layoutOne(std::string_view ch);
    void beginLine(bool lineDown, int byChar);
    void removeLastLine();
    void removeLastLetter();
    bool lineOver() const;
    double limit() const;
    double nextLeft(const BmfLine& line) const;
    Letter& addLetter(engine::ObjectPtr obj, std::string character);
    void arrange();
    void finalizeText();

    std::string text_;
    FontPtr font_;
    std::string align_ = "center";
    double size_ = 100;
    std::optional<double> paragraphWidth_;
    double lineHeight_ = 40;
    TextInfo info_;
    std::optional<engine::Color> letterFill_;

    std::vector<LinePtr> lines_;
    std::vector<int> lineBeganBy_; // per line: the character that began it, -1 for none
    std::vector<Letter> letters_;
    std::vector<CharSlot> chars_;
    int wrapPoint_ = -1; // 0-based letter index of the space cell the current line may wrap after
};

} // namespace libBmf
