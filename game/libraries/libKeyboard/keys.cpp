// What the keys do: touches on a key, the key's action when it is lifted, the backspace auto-repeat,
// the "keyEvent" reports, and the controller's highlight.
#include "engine/audio/audio.h"
#include "libraries/libKeyboard/keyboard.h"
#include "libraries/libKeyboard/text.h"
#include "libraries/libKeyboard/view.h"
#include "libraries/runtime/runtime.h"
#include "libraries/utf8/utf8.h"

namespace libKeyboard {

namespace {

// Touches the controller makes on the highlighted key use an id of their own, so a finger on the
// screen keeps its focus.
constexpr int kControllerTouch = 1 << 20;

// Gives the name reported in "keyEvent", and for the symbol and icon actions actKey also uses it
// as the page to open, so those strings must match page names. Shift reports the alphabet page,
// and an action matching none of the tests reports "clear".
std::string actionName(int action, std::string_view language) {
    if (action == keyaction.ALPHAS || action == keyaction.SHIFT) return alphabetPage(language);
    if (action == keyaction.SYMBOLS) return "symbol1";
    if (action == keyaction.SYMBOL_PAGE_2) return "symbol2";
    if (action == keyaction.LANGUAGE) return "language";
    if (action == keyaction.ICONS) return "icons";
    if (action == keyaction.BACKSPACE) return "backspace";
    if (action == keyaction.ENTER) return "enter";
    return "clear";
}

// An event without coordinates counts as inside, so it can still complete a key.
bool inside(const KeyView& key, const engine::Event& e) {
    return !e.hasCoords || key.keyBackground->contentBounds().contains(e.x, e.y);
}

} // namespace

// Reports one of action, sign or key, tested in that order, so the text passed for an action or
// tone key goes unused.
void Keyboard::dispatchKeyEvent(const std::string& phase, const Key& key, const std::string& text,
                                bool isLimitText) {
    engine::Event e;
    e.name = "keyEvent";
    e.phase = phase;
    e.target = shared_from_this();
    if (key.action)
        e.extra.set("action", actionName(*key.action, language));
    else if (key.sign)
        e.extra.set("sign", static_cast<double>(*key.sign));
    else
        e.extra.set("key", text);
    if (isLimitText) e.extra.set("isLimitText", true);
    dispatchEvent(e);
}

// Runs one touch from press to release. "began" takes the focus and only reports; the buffer is
// edited by actKey on release, or by the backspace timer during a hold. The shared pointers taken
// first keep the key and the keyboard alive while an action or a listener replaces the page or
// removes the keyboard.
bool Keyboard::keyTouch(KeyView& key, engine::Event& e) {
    auto hold = std::static_pointer_cast<KeyView>(key.shared_from_this()); // a page change may drop it
    auto self = shared_from_this();
    auto in = boundInput();
    auto letGo = [&] {
        stopBackspace();
        if (keyPressGroup) keyPressGroup->hide();
        if (cursor) cursor->resume();
        key.hasFocus = false;
        rt().input().setFocus(nullptr, key.touchId);
    };
    if (e.phase == "began") {
        key.hasFocus = true;
        key.touchId = e.id;
        rt().input().setFocus(hold, e.id);
        key.setFace(colorKeypress);
        if (key.key.action == keyaction.BACKSPACE) {
            // One 20 ms timer keeps the repeat on exact times: armed at 200 ms, deleting at 260 ms and
            // every 60 ms after.
            backspaceRepeat_ = rt().timers().performWithDelay(
                scope(), 20,
                [this](engine::TimerEvent& t) {
                    if (t.count >= 13 && (t.count - 13) % 3 == 0) deleteChar();
                },
                0);
        }
        if (keyPressGroup && key.parent() &&
            showsPreview(key.key, in ? std::optional<std::string_view>(in->type) : std::nullopt))
            keyPressGroup->show(*this, key, *key.parent());
        if (cursor) cursor->pause();
        std::string text = key.key.input ? *key.key.input : labelOf(key.key, language);
        dispatchKeyEvent("press", key.key, isShifted ? utf8::upperVi(text) : utf8::lowerVi(text), false);
        return true;
    }
    // A touch that never began here, or has already slid off, is swallowed without any effect.
    if (!key.hasFocus) return true;
    if (e.phase == "moved") {
        // Sliding off the cell gives the key up: letGo clears hasFocus, so coming back or lifting
        // later does not type.
        if (!inside(key, e)) {
            key.setFace(key.faceColor);
            letGo();
        }
        return true;
    }
    if (e.phase == "ended" || e.phase == "cancelled") {
        key.setFace(key.faceColor);
        if (inside(key, e)) {
            // Must run before letGo, which cancels the backspace timer whose count actKey still
            // has to read.
            actKey(key);
            if (tapSoundHandle) rt().service<engine::Audio>().play(tapSoundHandle);
        }
        letGo();
    }
    return true;
}

void Keyboard::actKey(KeyView& key) {
    const Key record = key.key; // the key view may go with its page
    if (record.action) {
        int action = *record.action;
        // Shift is flipped before the page is touched. If the alphabet page is already showing,
        // newGroupKey returns early, so the setShift call after it is what updates the keys.
        if (action == keyaction.SHIFT) isShifted = !isShifted;
        if (action == keyaction.SHIFT || action == keyaction.ALPHAS || action == keyaction.LANGUAGE) {
            // The language moves on first, so that alphabetPage picks the page of the new one.
            if (action == keyaction.LANGUAGE) language = nextLanguage(language);
            keyboard_name = alphabetPage(language);
            newGroupKey(keyboard_name);
            groupKey->setShift(*this, isShifted);
        } else if (action == keyaction.SYMBOLS || action == keyaction.SYMBOL_PAGE_2 ||
                   action == keyaction.ICONS) {
            keyboard_name = actionName(action, language);
            newGroupKey(keyboard_name);
        } else if (action == keyaction.BACKSPACE) {
            // The count is read before the timer is dropped. A 100 ms tap has count 5 and deletes
            // one character here; from count 10, at 200 ms, the hold is treated as a repeat and
            // the release deletes nothing more.
            bool repeating = backspaceRepeat_ && backspaceRepeat_->count() >= 10;
            stopBackspace();
            if (!repeating) deleteChar();
        } else if (action == keyaction.ENTER) {
            // The release is reported once the keyboard has slid out.
            // hide() calls back at once or from its own tween, which this keyboard owns.
            std::weak_ptr<KeyView> weakKey = std::static_pointer_cast<KeyView>(key.shared_from_this());
            // The key is held weakly because its page may be gone when the slide ends, while the
            // record is copied so the report can still be made. Returning here avoids a second
            // report.
            hide(150, [this, weakKey, record] {
                if (auto k = weakKey.lock()) k->setFace(colorKey);
                dispatchKeyEvent("release", record, "", false);
            });
            return;
        } else if (action == keyaction.CLEAR) {
            buffer.clear();
            writeInput();
        }
        dispatchKeyEvent("release", record, "", false);
        return;
    }
    if (record.sign) {
        // A tone key edits the buffer through applyToneKey rather than typeKey, and is reported by
        // its sign.
        buffer = applyToneKey(buffer, *record.sign);
        writeInput();
        dispatchKeyEvent("release", record, "", false);
        return;
    }
    std::string text = typedText(record, language, isShifted);
    bool refused = false;
    // With no bound input the buffer stays untouched, yet the release is still reported. A full
    // input also leaves the buffer alone, and the report then carries isLimitText.
    if (auto in = boundInput()) {
        Typed typed = typeKey(buffer, text, language, {in->type, in->limit});
        refused = typed.isLimitText;
        if (!refused) {
            buffer = std::move(typed.buffer);
            writeInput();
        }
    }
    dispatchKeyEvent("release", record, text, refused);
}

// Clearing the pointer matters as much as cancelling, because actKey takes a remaining timer as a
// sign that the key may be repeating.
void Keyboard::stopBackspace() {
    if (backspaceRepeat_) backspaceRepeat_->cancel();
    backspaceRepeat_.reset();
}

void Keyboard::stopRepeat() {
    if (controllerRepeat_) controllerRepeat_->cancel();
    controllerRepeat_.reset();
}

// The controller.

KeyView* Keyboard::highlightedKey() const {
    // Row and key count from 1. A value of 0 wraps to a huge size_t after the subtraction and
    // fails the range test, giving null like a position past the end.
    if (!currentKeyInRow || !groupKey) return nullptr;
    size_t r = currentRowKey - 1, k = *currentKeyInRow - 1;
    if (r >= groupKey->keys.size() || k >= groupKey->keys[r].size()) return nullptr;
    return groupKey->keys[r][k].get();
}

void Keyboard::restoreHighlightedFace() {
    if (auto* key = highlightedKey()) key->setFace(key->faceColor);
}

void Keyboard::controllerStep(const std::string& keyName) {
    // While OK is held the highlight stays put, so that the release reaches the key that got the
    // press.
    if (okHeld_ || !groupKey) return;
    Highlight h{currentRowKey, currentKeyInRow};
    if (keyName == "left" || keyName == "right")
        stepSideways(groupKey->cells, h, keyName == "left" ? -1 : 1);
    else
        stepRow(groupKey->cells, h, keyName == "up" ? -1 : 1);
    // The old face is restored before the position changes, since highlightedKey reads
    // currentRowKey and currentKeyInRow.
    restoreHighlightedFace();
    currentRowKey = h.row;
    currentKeyInRow = h.key;
    if (auto* key = highlightedKey()) key->setFace(colorHighlight);
}

bool Keyboard::onKeyEvent(engine::Event& e) {
    // A hidden keyboard leaves the event to others; a shown one consumes each "began" and "ended",
    // even for keys it has no use for.
    if (!isShow) return false;
    const std::string& name = e.keyName;
    bool arrow = name == "left" || name == "right" || name == "up" || name == "down";
    auto pressHighlighted = [this](const std::string& phase) {
        KeyView* key = highlightedKey();
        if (!key) return;
        engine::Event touch;
        touch.name = "touch";
        touch.phase = phase;
        touch.id = kControllerTouch;
        // The touch is placed at the key's centre, so it passes the same inside() test as a finger
        // and runs through keyTouch.
        engine::Point c = key->centre();
        touch.x = touch.xStart = c.x;
        touch.y = touch.yStart = c.y;
        touch.time = rt().now();
        touch.target = key->shared_from_this();
        key->dispatchEvent(touch);
    };
    if (e.phase == "began") {
        if (groupKey && currentRowKey >= 1 && currentRowKey <= static_cast<int>(groupKey->keys.size()))
            numKeyInRow = static_cast<int>(groupKey->keys[currentRowKey - 1].size());
        if (arrow) {
            controllerStep(name);
            // Ends the repeat of an arrow pressed earlier, leaving one timer at a time.
            stopRepeat();
            // Repeats 420 ms after the key went down, then every 120 ms, on exact times.
            controllerRepeat_ = rt().timers().performWithDelay(
                scope(), 60,
                [this, name](engine::TimerEvent& t) {
                    // Counts 7, 9 and 11 of the 60 ms timer fall at 420, 540 and 660 ms.
                    if (t.count >= 7 && t.count % 2 == 1) controllerStep(name);
                },
                0);
        } else if (name == keyControllerOk && highlightedKey()) {
            okHeld_ = true;
            pressHighlighted("began");
        }
        return true;
    }
    if (e.phase == "ended") {
        if (name == keyControllerOk && highlightedKey()) {
            okHeld_ = false;
            pressHighlighted("ended");
            // Looked up again because the release may have changed the page, which clears the
            // highlight, or hidden the keyboard. Otherwise keyTouch has just restored the normal
            // face, so the highlight colour is put back.
            if (auto* key = highlightedKey(); key && isShow) key->setFace(colorHighlight);
        } else if (arrow) {
            stopRepeat();
        } else if (name == keyControllerBack && keyControllerBack != "back") {
            hide();
        }
        return true;
    }
    return false;
}

} // namespace libKeyboard
