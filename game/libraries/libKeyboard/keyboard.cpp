/*
 * Builds the keyboard's display and keeps its buffer in step with the bound input. new_ copies the
 * options and calls setOrientation, which clears the view and has newDisplay lay down the
 * background, the key page and the preview, in that order from back to front. newGroupKey then
 * swaps only the page, and the touch listeners it adds lead to keyTouch. The buffer methods edit
 * the keyboard's own copy first, and those that change the input push that copy through setText.
 */
#include "libraries/libKeyboard/keyboard.h"

#include "engine/audio/audio.h"
#include "engine/display/text.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libKeyboard/view.h"
#include "libraries/runtime/runtime.h"
#include "libraries/utf8/utf8.h"

namespace libKeyboard {

namespace {

std::optional<Color> colorOption(const std::optional<std::vector<double>>& list) {
    if (!list || list->size() != 4) return std::nullopt;
    return Color{(*list)[0], (*list)[1], (*list)[2], (*list)[3]};
}

// Label size steps: bitmap labels move by 15, system-font labels by 3.
double sizeShift(const std::optional<std::string>& size, double step) {
    // With the default bitmap size of 100 and a step of 15, small gives 70, medium 85, large 115,
    // and no size leaves 100.
    if (size == "small") return -2 * step;
    if (size == "medium") return -step;
    if (size == "large") return step;
    return 0;
}

} // namespace

// The order matters at the end: the view must exist and the colours and fonts must be set before
// setOrientation, because that call builds the display from them.
KeyboardPtr new_(const KeyboardOptions& options) {
    auto kb = std::make_shared<Keyboard>();
    kb->tapSound = options.tapSound;
    if (options.tapSound) kb->tapSoundHandle = rt().service<engine::Audio>().loadSound(*options.tapSound);
    if (options.padding) kb->padding = *options.padding;
    if (options.radiusKey) kb->radiusKey = *options.radiusKey;
    for (auto [option, field] : {std::pair{&options.colorKey, &kb->colorKey},
                                 {&options.colorBgKeyboard, &kb->colorBgKeyboard},
                                 {&options.colorKeypress, &kb->colorKeypress},
                                 {&options.colorShiftKey, &kb->colorShiftKey}})
        if (auto c = colorOption(*option)) *field = *c;
    if (options.textColor) kb->textColor = *options.textColor;
    kb->bmfFont = options.bmfFont;
    kb->bmfSize = options.bmfSize;
    kb->xOffset = options.xOffset;
    kb->yOffset = options.yOffset;
    kb->font = options.font;
    if (options.fontSize) kb->fontSize = *options.fontSize;
    kb->onShow = options.onShow;
    kb->onHide = options.onHide;
    kb->keyControllerOk = options.keyControllerOk;
    kb->keyControllerBack = options.keyControllerBack;
    kb->keyboard_name = alphabetPage(kb->language);
    kb->view = std::make_shared<engine::Group>();
    if (options.parent)
        options.parent->insert(kb->view);
    else
        kb->insert(kb->view);
    // Removing the keyboard with its parent takes its caret too (its timers and runtime listeners
    // end with its scope).
    std::weak_ptr<Keyboard> weak = kb;
    // The listener holds a weak pointer because the keyboard owns it; a shared one would keep the
    // keyboard alive for good.
    kb->addEventListener("finalize", [weak](engine::Event&) {
        if (auto k = weak.lock()) k->letGoOfRuntime();
        return false;
    });
    const auto& cfg = rt().config();
    std::string name =
        options.orientation.value_or(cfg.contentWidth >= cfg.contentHeight ? "landscapeRight" : "portrait");
    // The orientation is still empty here, so a non-empty name passes the equality test in
    // setOrientation and the first display gets built.
    kb->setOrientation(name);
    return kb;
}

double Keyboard::contentWidth() const {
    return rt().config().contentWidth;
}
double Keyboard::contentHeight() const {
    return rt().config().contentHeight;
}

// Null both when the input has been destroyed and when it still exists but is no longer live, so
// callers test the result before they use it.
InputPtr Keyboard::boundInput() const {
    auto in = input.lock();
    return in && in->isLive() ? in : nullptr;
}

// Does nothing when the name is unchanged. Otherwise it stops tweens, repeat and listeners before
// the objects they work on are thrown away, then rebuilds the display hidden.
void Keyboard::setOrientation(const std::string& name) {
    if (name == orientation) return;
    orientation = name;
    isShow = false;
    for (auto* t : {&tweenShow, &tweenHide}) {
        if (*t) rt().tweens().cancel(*t);
        t->reset();
    }
    stopRepeat();
    stopListening();
    if (view && view->isLive()) {
        // The cursor may sit in the bound input's parent instead of the view, so emptying the view
        // would not be sure to take it.
        if (cursor) cursor->remove();
        while (view->numChildren() > 0)
            view->at(view->numChildren() - 1)->removeSelf();
    }
    newDisplay();
    // The rebuild left the keyboard hidden with a new cursor, so the text box around the input is
    // asked to take focus again. An input without such a grandparent is left as it is.
    if (auto in = boundInput())
        if (in->parent() && in->parent()->parent())
            if (auto* box = dynamic_cast<Focusable*>(in->parent()->parent())) box->setFocus();
}

void Keyboard::newDisplay() {
    if (!view || !view->isLive()) return;
    double W = contentWidth(), H = contentHeight();
    double h = boardHeight(H, padding);
    boardMaxHeight = h;
    keyboardBackground = std::make_shared<engine::Rect>(W, h);
    keyboardBackground->x = W / 2;
    keyboardBackground->y = H - h / 2;
    keyboardBackground->fill = colorBgKeyboard;
    // Nothing under the keyboard receives its touches and taps.
    keyboardBackground->addEventListener("touch", [](engine::Event&) { return true; });
    keyboardBackground->addEventListener("tap", [](engine::Event&) { return true; });
    view->insert(keyboardBackground);
    // An empty page holds the slot between background and preview; newGroupKey looks up its index
    // and puts the real page there.
    groupKey = std::make_shared<KeyPage>();
    view->insert(groupKey);
    keyPressGroup = std::make_shared<KeyPreview>();
    keyPressGroup->keyBackground = std::make_shared<engine::RoundedRect>(50, 50, radiusKey);
    keyPressGroup->keyBackground->fill = colorBgKeyboard;
    keyPressGroup->keyForground = std::make_shared<engine::RoundedRect>(50, 50, radiusKey);
    keyPressGroup->keyForground->fill = colorKeypress;
    keyPressGroup->insert(keyPressGroup->keyBackground);
    keyPressGroup->insert(keyPressGroup->keyForground);
    keyPressGroup->isVisible = false;
    view->insert(keyPressGroup);
    std::string page = keyboard_name.empty() ? alphabetPage(language) : keyboard_name;
    view->y = H / 2;
    view->alpha = 0;
    // Forgetting the shown page forces a build. With the old name kept, newGroupKey would see a
    // live groupKey and a matching name, and return with the empty page still in place.
    shownPage_.clear();
    newGroupKey(page);
    if (bmfFont.ptr)
        newCursor("bitfont", bmfFont, 10);
    else
        newCursor("text");
}

// Replaces the key page in place. An unknown page name, a view that is not live, or a page already
// showing leaves everything as it was.
void Keyboard::newGroupKey(const std::string& pageName) {
    const Page* page = keyboardPage(pageName);
    if (!page || !view || !view->isLive() || (pageName == shownPage_ && groupKey && groupKey->isLive()))
        return;
    // The slot is read before the old page is removed, since afterwards it can't be found. Without
    // an old page in the view, the new one goes to index 1, just above the background.
    long index = groupKey ? view->indexOf(groupKey.get()) : -1;
    if (groupKey) groupKey->removeSelf();
    groupKey = std::make_shared<KeyPage>();
    groupKey->name = pageName;
    view->insert(index < 0 ? 1 : static_cast<size_t>(index), groupKey);
    shownPage_ = pageName;
    double W = contentWidth(), H = contentHeight();
    groupKey->cells = layoutPage(*page, W, H, padding);
    // Bitmap labels need a font that is given and also resolves; otherwise size, step and offsets
    // follow the system-font rules.
    bool bitmap = bmfFont.given() && bmfFont.resolve();
    double step = bitmap ? 15 : 3, base = bitmap ? bmfSize : fontSize;
    std::weak_ptr<Keyboard> weak = std::static_pointer_cast<Keyboard>(shared_from_this());
    for (size_t r = 0; r < page->size(); ++r) {
        auto row = std::make_shared<engine::Group>();
        auto& rowKeys = groupKey->keys.emplace_back();
        const auto& cells = groupKey->cells[r];
        // The row group sits at the left edge of its first cell and its keys are placed relative
        // to that. A first cell centred at 30 and 40 wide gives rowLeft 10 and a key x of 20,
        // which adds up to 30 again.
        double rowLeft = cells.empty() ? 0 : cells.front().x - cells.front().width / 2;
        for (size_t k = 0; k < (*page)[r].size(); ++k) {
            const Key& record = (*page)[r][k];
            const KeyCell& cell = cells[k];
            auto key = std::make_shared<KeyView>();
            key->key = record;
            key->name = record.action == keyaction.SHIFT ? "shiftKey" : "text";
            key->x = cell.x - rowLeft;
            key->y = cell.y;
            key->cellWidth = cell.width;
            key->cellHeight = cell.height;
            // Covers the whole cell, not just the face, and is what inside() in keys.cpp tests, so
            // a touch in the gap around a face still counts for the key.
            key->keyBackground = std::make_shared<engine::Rect>(cell.width, cell.height);
            key->keyBackground->fill = {0, 0, 0, 0.01};
            key->keyForground =
                std::make_shared<engine::RoundedRect>(cell.faceWidth, cell.faceHeight, radiusKey);
            key->faceColor = colorKey;
            key->setFace(colorKey);
            key->label = labelOf(record, language);
            if (record.drawLowerCase == false) key->label = utf8::upperVi(key->label);
            key->size_default = base + sizeShift(record.size, step);
            key->deviation_size = step;
            key->keyText = makeLabel(*this, key->label, key->size_default);
            if (bitmap) {
                key->keyText.object->x = xOffset;
                key->keyText.object->y = yOffset;
            }
            key->insert(key->keyBackground);
            key->insert(key->keyForground);
            key->insert(key->keyText.object);
            // A raw pointer is enough because the listener belongs to this same key; a shared one
            // would make the key own itself.
            KeyView* raw = key.get();
            key->addEventListener("touch", [weak, raw](engine::Event& e) {
                auto k = weak.lock();
                return k ? k->keyTouch(*raw, e) : false;
            });
            row->insert(key);
            rowKeys.push_back(key);
        }
        row->x = rowLeft;
        groupKey->insert(row);
        groupKey->rows.push_back(row);
    }
    // Shift outlives a page change, so its state is applied to the new keys, and the preview is
    // then raised above them.
    groupKey->setShift(*this, isShifted);
    if (keyPressGroup) keyPressGroup->toFront();
    numRowKey = static_cast<int>(page->size());
    // The highlight counts from 1 and starts with no key chosen, as the old position may not exist
    // on the new page.
    currentRowKey = 1;
    currentKeyInRow.reset();
}

// Replaces the cursor with a hidden one. A "bitfont" request whose font is not given or does not
// resolve falls back to a system-font bar, while type_text still records the kind asked for.
void Keyboard::newCursor(const std::string& kind, const libBmf::FontRef& cursorFont, double cursorSize) {
    if (cursor) cursor->remove();
    cursor = std::make_shared<KeyCursor>();
    bool bitmap = kind == "bitfont" && cursorFont.given() && cursorFont.resolve();
    if (bitmap) {
        cursor->label = Label{
            engine::ObjectPtr(libBmf::newText({.text = "|", .font = cursorFont, .fontSize = cursorSize})),
            true};
    } else {
        cursor->label = {
            std::make_shared<engine::Text>(rt().host(), engine::TextOptions{.text = "|", .fontSize = 16}),
            false};
    }
    cursor->object = cursor->label.object;
    cursor->label.setColor({0, 0, 0, 1});
    cursor->object->anchorX = 0;
    cursor->object->isVisible = false;
    cursor->type_text = kind.empty() ? "text" : kind;
    if (view && view->isLive()) view->insert(cursor->object);
}

// Reached from remove() and from the finalize listener, so it must bear being called twice; the
// two timer stops do so by clearing their pointers.
void Keyboard::letGoOfRuntime() {
    stopBackspace();
    stopRepeat();
    stopListening();
    if (cursor) cursor->remove();
}

// The view may have been inserted into another parent, in which case removing the keyboard alone
// would leave it on screen.
void Keyboard::remove() {
    letGoOfRuntime();
    if (view && view->isLive()) view->removeSelf();
    if (isLive()) removeSelf();
}

// The buffer.

void Keyboard::writeInput() {
    // Without a bound input the edit stays in the keyboard's buffer and nothing is shown.
    auto in = boundInput();
    if (!in) return;
    in->setText(buffer);
    if (cursor) cursor->moveTo(in);
}

// Changes only the keyboard's copy and the cursor's place; the input's text is not written, unlike
// in clearBuffer.
void Keyboard::setBuffer(const std::string& text) {
    buffer = text;
    if (cursor) cursor->moveTo(boundInput());
}

void Keyboard::clearBuffer() {
    buffer.clear();
    writeInput();
}

void Keyboard::setTextInputFromBuffer() {
    auto in = boundInput();
    if (!in) return;
    // The cleaned text replaces the keyboard's copy too, so both sides agree: an amount left as
    // "12." becomes "12" in each.
    buffer = bufferForWriteBack(buffer, in->type);
    in->setText(buffer);
}

void Keyboard::clearInput() {
    // The input keeps the text it shows, since nothing is written to it here.
    input.reset();
    buffer.clear();
}

void Keyboard::deleteChar() {
    auto in = boundInput();
    buffer = deleteLastChar(buffer, in ? in->type : "text");
    writeInput();
}

} // namespace libKeyboard
