/*
 * Builds the one-line input box and keeps its text, placeholder and keyboard in step. newTextBox
 * assembles a background for taps and, inset by the padding, a container holding the placeholder
 * and the BoxText, then registers the background and the text with the keyboard. Text set on the
 * box goes through BoxText::setText, which stores the raw value, shows its display form, picks the
 * alignment and refreshes the placeholder. The text's "userInput" events are relayed to the box's
 * own listeners, and their status switches the placeholder.
 */
#include "libraries/libKeyboard/textBox.h"

#include "libraries/libBmf/libBmf.h"
#include "libraries/libKeyboard/view.h"
#include "libraries/runtime/runtime.h"

namespace libKeyboard {

namespace {

constexpr double kPlaceHolderGrey = 180 / 255.;

bool isBitmap(const engine::ObjectPtr& o) {
    return dynamic_cast<libBmf::BmfText*>(o.get()) != nullptr;
}

// A bitmap text takes the alignment name itself, while for a system text "right" gives Right and
// every other name gives Left.
void setAlign(const engine::ObjectPtr& o, const char* align) {
    if (auto* b = dynamic_cast<libBmf::BmfText*>(o.get())) b->setAlign(align);
    if (auto* t = dynamic_cast<engine::Text*>(o.get()))
        t->setAlign(std::string_view(align) == "right" ? engine::TextAlign::Right : engine::TextAlign::Left);
}

// The bitmap font is used only if it is given and also resolves; otherwise the system font takes
// over, and the width, base, spacing and line height options have no effect.
engine::ObjectPtr makeText(const TextBoxOptions& o, const std::string& text, bool forPlaceHolder) {
    if (o.bmfFont.given() && o.bmfFont.resolve()) {
        libBmf::TextOptions t{.text = text, .font = o.bmfFont, .fontSize = o.bmfSize};
        t.align = forPlaceHolder ? "left" : "center";
        // The wrap width is for the typed text only: a widthText of 200 wraps it at 190, while the
        // placeholder gets no width.
        if (!forPlaceHolder && o.widthText) t.width = *o.widthText - 10;
        t.base = o.base;
        t.space = o.space;
        t.lineHeight = o.lineHeight;
        return libBmf::newText(t);
    }
    return std::make_shared<engine::Text>(
        rt().host(), engine::TextOptions{.text = text, .font = o.font, .fontSize = o.fontSize});
}

} // namespace

// The raw value stays in buffer and the display gets only what shownText makes of it, so the width
// must be measured after showText.
void BoxText::setText(const std::string& value) {
    buffer = value;
    showText(shownText(buffer, type));
    double box = widthBox.value_or(0);
    // Past the box's width the end of the text stays in sight and its beginning is cut off.
    if (display->width() * display->xScale >= box) {
        display->anchorX = 1;
        setAlign(display, "right");
        display->x = box / 2 - 5;
    } else {
        display->anchorX = 0;
        setAlign(display, "left");
        display->x = -box / 2;
    }
    updatePlaceHolder();
}

void BoxText::updatePlaceHolder() {
    // This tests the text on display rather than buffer, so it has to run after showText.
    if (placeHolder) placeHolder->isVisible = shown().empty() && !isShowKeyboard;
}

void BoxText::hidePlaceHolder() {
    if (placeHolder) placeHolder->isVisible = false;
}

void BoxText::setPlaceHolder(const std::string& text) {
    Label{placeHolder, isBitmap(placeHolder)}.setText(text);
}

void BoxText::setTextColor(double r, double g, double b, double a) {
    // The colour is kept in the input as well as applied to the display.
    color = Color{r, g, b, a};
    Label{display, isBitmap(display)}.setColor(*color);
}

void TextBox::setBackgroundColor(std::optional<double> r, std::optional<double> g, std::optional<double> b,
                                 std::optional<double> a) {
    bg->fill = {r.value_or(1), g.value_or(1), b.value_or(1), a.value_or(1)};
}

void TextBox::setTextColor(std::optional<double> r, std::optional<double> g, std::optional<double> b,
                           std::optional<double> a) {
    text->setTextColor(r.value_or(0), g.value_or(0), b.value_or(0), a.value_or(1));
}

void TextBox::setPlaceHolderColor(double r, double g, double b, std::optional<double> a) {
    Label{placeHolder, isBitmap(placeHolder)}.setColor({r, g, b, a.value_or(1)});
}

// Sends the background an "ended" touch made up here, so that focus set by code takes the same
// path as a finger lifted from the box. There was no real touch, so the event is marked as having
// no coordinates.
void TextBox::setFocus() {
    engine::Event e;
    e.name = "touch";
    e.phase = "ended";
    e.hasCoords = false;
    e.target = bg;
    bg->dispatchEvent(e);
}

// Without a width the background keeps its own and only the inner layout is worked out again. A
// width of 120 with padding 10 gives an inner width of 100 and puts the placeholder at -50.
void TextBox::setWidth(std::optional<double> width) {
    if (width) bg->setWidth(*width);
    double inner = bg->width() - 2 * padding;
    container->setWidth(inner);
    placeHolder->x = -inner / 2;
    text->widthBox = inner;
    // Setting the same text again makes setText choose the alignment anew; widthBox must already
    // hold the new width.
    text->setText(text->buffer);
}

void TextBox::setKeyboard(const KeyboardPtr& kb) {
    // The background is taken off the old keyboard before the new one is stored. The box holds its
    // keyboard weakly, so an old one that is already gone is skipped, and a null kb leaves the box
    // unbound.
    if (auto old = keyboard.lock()) old->unregisterInput(bg);
    keyboard = kb;
    if (kb) kb->registerInput(bg, text);
}

TextBoxPtr newTextBox(const TextBoxOptions& options) {
    if (!options.keyboard) return nullptr;
    auto box = std::make_shared<TextBox>();
    box->anchorChildren = true;
    box->padding = options.padding;
    box->bg = std::make_shared<engine::Rect>(options.width, options.height);
    box->bg->fill = {1, 1, 1, 1};
    if (options.strokeBg) {
        box->bg->stroke = {0, 0, 0, 1};
        box->bg->strokeWidth = 2;
    }
    // An invisible background still takes the taps that bind the keyboard.
    box->bg->isVisible = !options.hideBackground;
    box->bg->isHitTestable = true;
    box->bg->fields.set("isEnabled", true);
    box->insert(box->bg);
    double inner = options.width - 2 * options.padding;
    box->container = std::make_shared<engine::Container>(inner, options.height);
    box->insert(box->container);

    box->placeHolder = makeText(options, options.placeHolder, true);
    box->placeHolder->anchorX = 0;
    box->placeHolder->x = -inner / 2;
    Label{box->placeHolder, isBitmap(box->placeHolder)}.setColor(
        {kPlaceHolderGrey, kPlaceHolderGrey, kPlaceHolderGrey, 1});
    box->container->insert(box->placeHolder);

    auto text = std::make_shared<BoxText>();
    text->display = makeText(options, "", false);
    text->type = options.type;
    text->color = Color{0, 0, 0, 1};
    Label{text->display, isBitmap(text->display)}.setColor(*text->color);
    if (isBitmap(text->display)) {
        text->type_text = "bitfont";
        // The display is a bitmap text only if makeText could resolve the font, so its own size
        // can serve as the default here.
        double size = options.bmfSize.value_or(options.bmfFont.resolve()->info.size);
        text->info_font = KeyboardInput::InfoFont{options.bmfFont, size};
        text->size = size;
    } else {
        text->size = options.fontSize;
    }
    text->insert(text->display);
    text->widthBox = inner;
    text->placeHolder = box->placeHolder;
    text->limit = options.limit;
    if (!text->limit && inputType(options.type) == "currency") text->limit = 15;
    box->container->insert(text);
    box->text = text;
    // This first call places the empty text and decides whether the placeholder shows, so it comes
    // after display, type, widthBox and placeHolder are set.
    text->setText("");

    // The box owns the text and the text owns this listener; a strong pointer here would close the
    // circle and keep the box alive for good.
    std::weak_ptr<TextBox> weak = box;
    text->addEventListener("userInput", [weak](engine::Event& e) {
        auto b = weak.lock();
        if (!b) return false;
        // The relayed event is a copy with the box as its target, and it goes out before the
        // placeholder is switched.
        engine::Event relay = e;
        relay.target = b;
        b->dispatchEvent(relay);
        std::string status = e.extra.getString("status");
        if (status == "show") {
            b->text->isShowKeyboard = true;
            b->text->hidePlaceHolder();
        } else if (status == "hide" || status == "clearFocus") {
            b->text->isShowKeyboard = false;
            b->text->updatePlaceHolder();
        }
        return false;
    });
    // Registration hands over both the background and the text, so it waits until the two exist.
    box->setKeyboard(options.keyboard);
    return box;
}

} // namespace libKeyboard
