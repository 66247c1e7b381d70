/*
 * Draws the keyboard's parts: labels, key pages, the press preview, the blinking caret and the
 * input the keys write to. Label and KeyboardInput each hide whether a text uses a bitmap or a
 * system font by casting the object and calling whichever type matches. An input keeps the raw
 * value in buffer and shows a form derived from it. The caret lives in the input's parent while
 * shown, and takes its place from textEnd, which gives the end of the visible text in that
 * parent's coordinates.
 */
#include "libraries/libKeyboard/view.h"

#include <algorithm>

#include "engine/display/text.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"

namespace libKeyboard {

namespace {

libBmf::BmfText* asBitmap(const engine::ObjectPtr& o) {
    return dynamic_cast<libBmf::BmfText*>(o.get());
}
engine::Text* asSystem(const engine::ObjectPtr& o) {
    return dynamic_cast<engine::Text*>(o.get());
}

// The backspace, space and enter keys carry private-use labels; they are drawn with the symbols the
// system fonts have for them.
std::string keyGlyph(const std::string& label) {
    if (label == "\uF0D5") return "⌫";
    if (label == "\uF056") return "␣";
    if (label == "\uF038") return "↵";
    return label;
}

} // namespace

// The casts decide which text is written, not the bitmap flag; an empty object matches neither, so
// the call does nothing.
void Label::setText(const std::string& text) {
    if (auto* b = asBitmap(object)) b->setText(keyGlyph(text));
    if (auto* t = asSystem(object)) t->setText(keyGlyph(text));
}

void Label::setSize(double size) {
    if (auto* b = asBitmap(object)) b->setSize(size);
    if (auto* t = asSystem(object)) t->setFontSize(size);
}

void Label::setColor(const Color& c) {
    if (auto* b = asBitmap(object)) b->setFillColor(c.r, c.g, c.b, c.a);
    if (auto* t = asSystem(object)) t->fill = c;
}

void Label::setFont(const libBmf::FontRef& font) {
    if (auto* b = asBitmap(object)) b->setFont(font);
}

// Falls back to the system font when the bitmap font is not given or does not resolve; the bitmap
// flag records which kind was made.
Label makeLabel(const Keyboard& kb, const std::string& text, double size) {
    Label label;
    if (kb.bmfFont.given() && kb.bmfFont.resolve()) {
        auto t =
            libBmf::newText({.text = keyGlyph(text), .font = kb.bmfFont, .fontSize = size, .lineHeight = 16});
        // Bitmap glyphs keep their proportions on a stretched screen.
        auto f = libFunction::getScale();
        t->setScale(f.dxScale, f.dyScale);
        label = {t, true};
    } else {
        label = {
            std::make_shared<engine::Text>(
                rt().host(), engine::TextOptions{.text = keyGlyph(text), .font = kb.font, .fontSize = size}),
            false};
    }
    label.setColor(kb.textColor);
    return label;
}

void KeyPage::setShift(const Keyboard& kb, bool shifted) {
    for (auto& row : keys)
        for (auto& key : row) {
            if (key->name == "shiftKey") {
                // The shift key keeps its label and shows the state by its face. faceColor changes
                // too, because it is the colour restored after a press.
                key->faceColor = shifted ? kb.colorShiftKey : kb.colorKey;
                key->setFace(key->faceColor);
                continue;
            }
            DrawnLabel drawn = drawnLabel(key->key, kb.language, shifted);
            key->keyText.setText(drawn.text);
            // The size is worked out from size_default each time, so repeated shifts do not add
            // up: a default of 20 with a deviation of 4 gives 16 for a smaller label and 20 again
            // for a normal one.
            key->keyText.setSize(key->size_default - (drawn.smaller ? key->deviation_size : 0));
        }
}

void KeyPreview::show(const Keyboard& kb, const KeyView& key, const engine::Group& row) {
    // The label is made the first time the preview is shown and reused afterwards with new text.
    if (!text.object) {
        if (key.keyText.bitmap) {
            text = makeLabel(kb, key.label, key.size_default);
        } else {
            text = {
                std::make_shared<engine::Text>(
                    rt().host(),
                    engine::TextOptions{.text = key.label, .font = kb.font, .fontSize = key.size_default}),
                false};
            text.setColor(kb.textColor);
        }
        insert(text.object);
    } else {
        text.setText(key.label);
    }
    keyBackground->setWidth(key.cellWidth);
    keyBackground->setHeight(key.cellHeight);
    keyForground->setWidth(key.keyForground->width());
    keyForground->setHeight(key.keyForground->height());
    xScale = yScale = 1.25;
    double halfWidth = key.cellWidth * xScale / 2, halfHeight = key.cellHeight * yScale / 2;
    double W = rt().config().contentWidth;
    // key.x is relative to its row, hence the added row.x. A cell 40 wide has a scaled half width
    // of 25, so on content 320 wide x stays within 25 and 295 and the preview does not cross the
    // sides. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    x = std::clamp(key.x + row.x, halfWidth, std::max(halfWidth, W - halfWidth));
    y = key.y - key.cellHeight / 2 - halfHeight;
    isVisible = true;
}

void KeyCursor::show(const InputPtr& in) {
    if (!object || !in || !in->parent()) return;
    // An earlier blink must end first, or two timers would switch the same caret.
    if (blink) blink->cancel();
    // The caret joins the input's parent before moveTo, whose coordinates are in that parent's
    // space.
    in->parent()->insert(object);
    object->isVisible = true;
    moveTo(in);
    // The blinking belongs to the caret: it ends when the caret goes.
    blink = rt().timers().performWithDelay(
        object->scope(), 250, [o = object.get()](engine::TimerEvent& e) { o->isVisible = e.count % 2 == 1; },
        0);
}

void KeyCursor::pause() {
    // Pausing may fall in the hidden half of a blink, so the caret is made visible to stay in
    // sight while it rests.
    if (blink && blink->pause() && object) object->isVisible = true;
}

void KeyCursor::resume() {
    if (blink) blink->resume();
}

// The blink ends first so that no later tick shows the caret again. It returns to the view only
// while that is live; otherwise it stays, hidden, where it was.
void KeyCursor::hide(const engine::GroupPtr& view) {
    if (blink) blink->cancel();
    blink.reset();
    if (!object) return;
    object->isVisible = false;
    if (view && view->isLive()) view->insert(object);
}

void KeyCursor::moveTo(const InputPtr& in) {
    if (!object || !in) return;
    auto end = in->textEnd();
    if (!end) {
        object->isVisible = false;
        return;
    }
    // In an input without a box width the caret is centred on the text's end: 4 wide with the end
    // at 100, it goes to 98. With a box width it sits at the end itself.
    object->x = end->x - (in->widthBox ? 0 : object->width() / 2);
    object->y = end->y;
}

void KeyCursor::remove() {
    if (blink) blink->cancel();
    blink.reset();
    if (object) object->removeSelf();
    object.reset();
}

// The input.

void KeyboardInput::showText(const std::string& text) {
    // Typed text is written directly and not through Label, so the key symbols are not substituted
    // in it.
    if (auto* b = asBitmap(display)) b->setText(text);
    if (auto* t = asSystem(display)) t->setText(text);
}

std::string KeyboardInput::shown() const {
    if (auto* b = asBitmap(display)) return b->text();
    if (auto* t = asSystem(display)) return t->text();
    return {};
}

void KeyboardInput::setText(const std::string& value) {
    buffer = value;
    showText(shownText(buffer, type));
}

// Bounds are read in content coordinates and converted to the parent's. The result is the right
// edge at mid-height: a yMin of 10 and a yMax of 30 give 20 before conversion. Without a display
// or a parent there is no point to give.
std::optional<engine::Point> KeyboardInput::textEnd() const {
    if (!display || !parent()) return std::nullopt;
    auto toParent = [this](double cx, double cy) { return parent()->contentToLocal(cx, cy); };
    auto* bitmap = asBitmap(display);
    // A bitmap text without a box width may have several lines, so the end is that of the last
    // line, not of the whole block. With no line, or an empty one, there is no end and moveTo
    // hides the caret.
    if (!widthBox && bitmap) {
        if (bitmap->lines().empty()) return std::nullopt;
        auto b = bitmap->lines().back()->contentBounds();
        if (b.empty) return std::nullopt;
        return toParent(b.xMax, (b.yMin + b.yMax) / 2);
    }
    engine::Point origin = display->localToContent(0, 0);
    // An empty text has no right edge to measure, so the display's own origin stands in and the
    // caret still has a place.
    if (buffer.empty()) return toParent(origin.x, origin.y);
    auto b = display->contentBounds();
    if (b.empty) return toParent(origin.x, origin.y);
    return toParent(b.xMax, (b.yMin + b.yMax) / 2);
}

InputPtr newInput(const InputOptions& options) {
    auto in = std::make_shared<KeyboardInput>();
    in->type = options.type;
    in->limit = options.limit;
    if (options.bmfFont.given() && options.bmfFont.resolve()) {
        in->display = libBmf::newText({.text = "", .font = options.bmfFont, .fontSize = options.bmfSize});
        in->type_text = "bitfont";
        in->info_font = KeyboardInput::InfoFont{options.bmfFont, options.bmfSize};
    } else {
        in->display = std::make_shared<engine::Text>(
            rt().host(), engine::TextOptions{.text = "", .font = options.font, .fontSize = options.fontSize});
    }
    // type_text is set in the branch above and tells the label which kind of display was made.
    Label{in->display, in->type_text == "bitfont"}.setColor({0, 0, 0, 1});
    in->insert(in->display);
    return in;
}

} // namespace libKeyboard
