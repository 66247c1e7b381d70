/*
 * Draws an editable text box and brings SDL's typing to the field that has the focus. The SDL
 * watch only queues text under a mutex; the Typing frame hook empties that queue into typeText()
 * or paste(), and both end in change(), which sets the text and sends "editing". Backspace, Enter
 * and Escape come by the runtime's "key" event instead. Setters that affect the text's geometry
 * finish with layout(), which places both label and caret.
 */
#include "engine/textfield/text_field.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kInset = 4;     // space between the box's edge and the text
constexpr double kBlinkMs = 500; // caret on, caret off
const char* const kPasteMark = "\x16";

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts as one and shows one asterisk.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The text without its last UTF-8 character.
std::string dropLastCharacter(const std::string& s) {
    // Steps back over continuation bytes, then cuts before the lead byte: for "aé" (3 bytes) i
    // stops at 2 and one byte, "a", is kept.
    size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80)
        --i;
    return i > 0 ? s.substr(0, i - 1) : std::string();
}

} // namespace

TextField::TextField(const HostPtr& host, TextFieldOptions o)
    : Container(o.width, o.height), multiLine_(o.multiLine) {
    double size = o.fontSize > 0 ? o.fontSize : o.height * 0.6;
    setHost(host);
    label_ = std::make_shared<Text>(host, TextOptions{.font = o.font, .fontSize = size});
    // Never inserted into the box: it exists only so layout() can measure the last line's width.
    if (multiLine_) lastLine_ = std::make_shared<Text>(host, TextOptions{.font = o.font, .fontSize = size});
    label_->setFillColor(0, 0, 0, 1);
    caret_ = std::make_shared<Rect>(2, size * 1.1);
    caret_->setFillColor(0, 0, 0, 1);
    caret_->isVisible = false;
    insert(label_);
    insert(caret_);
    layout();
}

void TextField::setText(const std::string& text) {
    text_ = text;
    layout();
}

void TextField::setSecure(bool secure) {
    secure_ = secure;
    layout();
}

void TextField::setAlign(TextAlign align) {
    align_ = align;
    layout();
}

void TextField::setSize(double w, double h) {
    Container::setWidth(w);
    Container::setHeight(h);
    layout();
}

void TextField::setTextColor(double r, double g, double b, double a) {
    label_->setFillColor(r, g, b, a);
    caret_->setFillColor(r, g, b, a);
}

void TextField::setFocused(bool focused) {
    focused_ = focused;
    caret_->isVisible = focused;
}

void TextField::layout() {
    std::string shown = secure_ ? std::string(utf8Length(text_), '*') : text_;
    label_->setText(shown);
    // Half the usable width around the box's centre: a box 200 wide gives 96, so text may run from
    // -96 to 96.
    double half = width() / 2 - kInset, w = label_->width();
    if (multiLine_) {
        // Lines wrap at the box's width and stand from its top edge down; the caret follows the
        // last line (a wrapped last line is measured as a whole, so the caret may stand short).
        label_->setWrapWidth(2 * half);
        label_->setAlign(align_);
        label_->anchorX = 0, label_->anchorY = 0;
        label_->x = -half, label_->y = -height() / 2 + kInset;
        size_t br = shown.rfind('\n');
        lastLine_->setText(br == std::string::npos ? shown : shown.substr(br + 1));
        double lw = std::min(lastLine_->width(), 2 * half), lh = caret_->height();
        // An empty text still counts as one caret height, which keeps the caret inside the top
        // edge.
        double bottom = label_->y + std::max(label_->height(), lh);
        caret_->y = bottom - lh / 2;
        caret_->x = align_ == TextAlign::Left    ? -half + lw + 1
                    : align_ == TextAlign::Right ? half - 1
                                                 : lw / 2 + 1;
        return;
    }
    // The caret stays in view: a text longer than the box shows its end.
    TextAlign align = (w > 2 * half) ? TextAlign::Right : align_;
    // With half = 96 and a left-aligned text 50 wide, the caret lands at -96 + 50 + 1 = -45. On
    // the right the text ends at 93 and the caret stands at 95, whatever the width.
    switch (align) {
    case TextAlign::Left:
        label_->anchorX = 0, label_->x = -half, caret_->x = -half + w + 1;
        break;
    case TextAlign::Right:
        label_->anchorX = 1, label_->x = half - 3, caret_->x = half - 1;
        break;
    case TextAlign::Center:
        label_->anchorX = 0.5, label_->x = 0, caret_->x = w / 2 + 1;
        break;
    }
    label_->y = caret_->y = 0;
}

TextInput::TextInput(Runtime& rt) : rt_(rt) {
    rt_.addFrameHook(scope_, FrameStage::Typing, [this] { frame(); });
    // Ahead of every other key listener: the keys a focused field takes go no further.
    rt_.addEventListenerFirst(scope_, "key", [this](Event& e) {
        auto f = focused();
        // Only presses are taken; releases, and every key while no field has the focus, pass on to
        // the other listeners.
        if (!f || e.phase != "down") return false;
        if (e.keyName == "deleteBack") {
            deleteBack();
            return true;
        }
        if (e.keyName == "escape" || e.keyName == "back") {
            setFocus(nullptr);
            return true;
        }
        if (e.keyName == "enter" || e.keyName == "numPadEnter") {
            f->isMultiLine() ? typeText("\n") : submit();
            return true;
        }
        return false;
    });
    // Without SDL video there is no watch, and watching_ then also keeps the later calls to SDL's
    // text input from being made.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_AddEventWatch(&TextInput::watch, this);
        watching_ = true;
    }
}

TextInput::~TextInput() {
    if (watching_) SDL_DelEventWatch(&TextInput::watch, this);
    scope_.end();
}

// SDL may call a watch from another thread, so this touches nothing but typed_, under the lock.
// Ctrl+V is queued as a mark to keep its place among the typed texts; the clipboard is read later,
// in frame().
int TextInput::watch(void* self, SDL_Event* ev) {
    auto* me = static_cast<TextInput*>(self);
    std::string text;
    if (ev->type == SDL_TEXTINPUT)
        text = ev->text.text;
    else if (ev->type == SDL_KEYDOWN && ev->key.keysym.sym == SDLK_v && (ev->key.keysym.mod & KMOD_CTRL))
        text = kPasteMark;
    if (!text.empty()) {
        std::lock_guard lock(me->mutex_);
        me->typed_.push_back(std::move(text));
    }
    return 1;
}

void TextInput::frame() {
    std::vector<std::string> typed;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the lock is free while listeners run; text arriving meanwhile waits
        // for the next frame.
        typed.swap(typed_);
    }
    for (auto& t : typed)
        t == kPasteMark ? paste() : typeText(t);
    // The focus is looked up again because the typing's listeners may have moved it. At 1200 ms
    // the remainder is 200 and the caret shows; at 1700 it is 700 and the caret is hidden.
    if (auto f = focused()) f->caret_->isVisible = std::fmod(rt_.now(), 2 * kBlinkMs) < kBlinkMs;
}

TextFieldPtr TextInput::focused() const {
    auto f = focus_.lock();
    return f && f->isLive() ? f : nullptr;
}

void TextInput::send(const TextFieldPtr& field, const std::string& phase) {
    Event e;
    e.name = "userInput";
    e.phase = phase;
    e.target = field;
    e.time = rt_.now();
    e.extra.set("text", field->text());
    field->dispatchEvent(e);
}

void TextInput::setFocus(const TextFieldPtr& field) {
    TextFieldPtr old = focused();
    TextFieldPtr next = field && field->isLive() ? field : nullptr;
    if (old == next) return;
    // Stored before the events go out, so a listener that asks focused() already gets the new
    // field.
    focus_ = next;
    if (old) {
        old->setFocused(false);
        send(old, "ended");
    }
    if (next) {
        next->setFocused(true);
        if (watching_) SDL_StartTextInput();
        send(next, "began");
    } else if (watching_) {
        SDL_StopTextInput();
    }
}

void TextInput::change(const TextFieldPtr& field, const std::string& newText,
                       const std::string& newCharacters) {
    std::string oldText = field->text();
    // Backspace in an empty field ends here, without an event.
    if (newText == oldText) return;
    field->setText(newText);
    Event e;
    e.name = "userInput";
    e.phase = "editing";
    e.target = field;
    e.time = rt_.now();
    e.extra.set("newCharacters", newCharacters);
    e.extra.set("oldText", oldText);
    e.extra.set("text", newText);
    // The old length in bytes, for deletions as well: adding to "é" reports 2.
    e.extra.set("startPosition", double(oldText.size()));
    field->dispatchEvent(e);
}

void TextInput::typeText(const std::string& utf8) {
    auto f = focused();
    if (!f || utf8.empty()) return;
    // A one-line field turns line breaks in typed or pasted text into spaces.
    std::string clean = utf8;
    // Carriage returns and tabs become spaces in multi-line fields too; only "\n" survives there.
    for (auto& c : clean)
        if ((c == '\n' && !f->isMultiLine()) || c == '\r' || c == '\t') c = ' ';
    change(f, f->text() + clean, clean);
}

void TextInput::deleteBack() {
    if (auto f = focused()) change(f, dropLastCharacter(f->text()), "");
}

void TextInput::submit() {
    auto f = focused();
    if (!f) return;
    // Released before "submitted" is sent, so a listener can focus another field and setFocus()
    // finds no old one to send "ended" to.
    focus_.reset();
    f->setFocused(false);
    if (watching_) SDL_StopTextInput();
    send(f, "submitted");
}

void TextInput::paste() {
    if (!SDL_HasClipboardText()) return;
    char* clip = SDL_GetClipboardText();
    std::string text = clip ? clip : "";
    // SDL hands over the clipboard's buffer to the caller, so it is freed once copied.
    SDL_free(clip);
    typeText(text);
}

} // namespace engine
