// The text field: the value drawn as bitmap text, and the engine's text field opened over it only
// while the player edits. A touch starts the edit 300 ms after it began or at its release, unless
// the finger moved up or down first (the player was scrolling). While editing, a group (a form)
// can be lifted so the field stays in sight.
#include "libraries/libUI/textField.h"

#include <cmath>
#include <cstdlib>

#include "libraries/libUI/defaults.h"
#include "libraries/runtime/runtime.h"
#include "libraries/utf8/utf8.h"

namespace libUI {
using namespace engine;

namespace {
// kMargin is cut from each side of the clip. kScrollSlop is how far a touch may move up or down
// before it counts as scrolling; exactly 10 still counts as a tap.
constexpr double kMargin = 15, kFocusDelayMs = 300, kScrollSlop = 10;
// One tag serves all text fields, so cancelling it also stops a group move that another field
// started.
const char* const kMoveTag = "userInputMoveGroup";

// Whether a text reads as a number: a decimal one, with an optional sign, fraction and exponent,
// and blanks around it.
bool readsAsNumber(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+' || *p == '-') ++p;
    // Digits on either side of the point count, so "5." and ".5" pass while "." and "-" fail.
    bool digits = false;
    // The cast is needed because isdigit is undefined for negative values, and a byte of a
    // non-ASCII character can be negative as a plain char.
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p, digits = true;
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        // An exponent mark needs at least one digit after it: "1e3" passes, "1e" and "1e+" fail.
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

// Any other name centres, as in layoutValue, so typed and shown text are aligned alike.
TextAlign alignOf(const std::string& a) {
    return a == "left" ? TextAlign::Left : a == "right" ? TextAlign::Right : TextAlign::Center;
}
} // namespace

// Redraws the bitmap value from text, an unset one as empty. The placeholder changes only while
// the engine field is hidden, so a setText during an edit cannot bring it up behind the typed
// characters.
void UITextField::showValue() {
    std::string shown = text.value_or("");
    // Counts characters, not bytes: a two-byte "é" gives one star.
    if (opt_.isSecure) shown = std::string(utf8::length(shown), '*');
    textValue->setText(shown);
    if (!textfield->isVisible) textPlaceHolder->isVisible = text.value_or("").empty();
    layoutValue();
}

// Places both labels against the clip, measured from its centre: in a clip 270 wide, left-aligned
// text starts at -135 and right-aligned text ends at 135. It must run again whenever the clip
// changes size.
void UITextField::layoutValue() {
    double half = container->width() / 2;
    for (auto* t : {&textValue, &textPlaceHolder}) {
        auto& label = **t;
        if (opt_.align == "left") {
            label.anchorX = 0, label.x = -half;
        } else if (opt_.align == "right") {
            label.anchorX = 1, label.x = half;
        } else {
            label.anchorX = 0.5, label.x = 0;
        }
        if (opt_.isMultiLine) {
            label.anchorY = 0;
            // With a height of 200 and the default padding of 20, the text starts at -80.
            label.y = -container->height() / 2 + opt_.paddingTop;
        }
    }
    if (opt_.isMultiLine && textValue->paragraphWidth() != 2 * half) {
        textValue->setParagraphWidth(2 * half);
        textValue->anchorY = 0;
    }
}

// Only opens the engine field; the bitmap value is hidden and the group lifted when userInput
// receives "began". A field no longer live is left alone.
void UITextField::setFocus() {
    if (!isLive()) return;
    textPlaceHolder->isVisible = false;
    textfield->isVisible = true;
    rt().service<TextInput>().setFocus(textfield);
}

// Gives up the touch capture taken in touch(). The engine field is left as it is, so an edit goes
// on.
void UITextField::clearFocus() {
    if (touchFocus_) rt().input().setFocus(nullptr, touchId_);
    touchFocus_ = false;
}

// The engine field gets the value too, so the next edit starts from it.
void UITextField::setText(const std::string& value) {
    textfield->setText(value);
    text = value;
    showValue();
}

void UITextField::setText(double value) {
    setText(libBmf::numberText(value));
}

void UITextField::setTextColor(double r, double g, double b, double a) {
    textfield->setTextColor(r, g, b, a);
    textValue->setFillColor(r, g, b, a);
}

void UITextField::setScale(std::optional<double> sx, std::optional<double> sy) {
    xScale = sx.value_or(xScale);
    yScale = sy.value_or(yScale);
}

void UITextField::setScaleText(double sx, double sy) {
    textValue->setScale(sx, sy);
    textPlaceHolder->setScale(sx, sy);
}

void UITextField::setPlaceHolder(const std::optional<std::string>& value) {
    if (value) textPlaceHolder->setText(*value);
}

void UITextField::setPlaceHolderColor(double r, double g, double b, double a) {
    textPlaceHolder->setFillColor(r, g, b, a);
}

void UITextField::setBackgroundColor(double r, double g, double b, double a) {
    bg->setFillColor(r, g, b, a);
}

void UITextField::setStrokeColor(double r, double g, double b, double a) {
    bg->setStrokeColor(r, g, b, a);
}

void UITextField::setStrokeWidth(double w) {
    bg->strokeWidth = w;
}

// The clip keeps its left edge when an inset is given, so the room is freed on the right. With
// width 300 and inset 40 the clip is 300 - 30 - 40 = 230 wide and centred at -20, running from
// -135 to 95. An inset without a width has no effect.
void UITextField::setSize(std::optional<double> width, std::optional<double> height,
                          std::optional<double> inset) {
    double w = width.value_or(bg->width()), h = height.value_or(bg->height());
    if (width) {
        double cut = inset.value_or(0);
        bg->setWidth(w);
        container->setWidth(w - 2 * kMargin - cut);
        container->x = textfield->x = -cut / 2;
    }
    if (height) {
        bg->setHeight(h);
        container->setHeight(h);
    }
    textfield->setSize(width ? w - inset.value_or(0) : textfield->width(), h);
    layoutValue();
}

// Only remembers the move; moveGroup applies it when an edit begins or ends. The group is held
// weakly, so the field does not keep its form alive.
void UITextField::autoMoveGroup(const GroupPtr& group, double yMove, std::optional<double> timeMove) {
    _groupMove = group;
    _yMove = yMove;
    _timeMove = timeMove;
}

// The input listener is kept apart because userInput calls it after its own work. It gets no id of
// its own, hence the 0, and an empty handler switches it off.
ListenerId UITextField::addEventListener(const std::string& eventName, Listener handler) {
    if (eventName != "userInput") return Group::addEventListener(eventName, std::move(handler));
    inputListener_ = std::move(handler);
    return 0;
}

void UITextField::moveGroup(bool editing) {
    auto group = _groupMove.lock();
    if (!group || !group->isLive()) return;
    // The rest position is stored once, on the group itself, so fields of one form share it and
    // repeated edits do not add up. With y 400 and _yMove -120 an edit goes to 280 and its end
    // returns to 400, even if a tween was cut off halfway.
    if (editing && !group->fields.has("dy")) group->fields.set("dy", group->y);
    double target = group->fields.getNumber("dy") + (editing ? _yMove : 0);
    rt().tweens().cancel(std::string(kMoveTag));
    if (_timeMove)
        rt().tweens().to(group, {.to = {{Prop::Y, target}}, .time = *_timeMove, .tag = kMoveTag});
    else
        group->y = target;
}

// Runs the tap-or-scroll decision while the field is enabled, then reports the touch to the
// option's listener even when it is disabled. Only the touch that began on the field is followed;
// other ids are passed over.
bool UITextField::touch(Event& e) {
    if (isEnabled) {
        if (e.phase == "began") {
            touchFocus_ = true;
            touchId_ = e.id;
            rt().input().setFocus(bg, e.id);
            if (timerSetFocus) timerSetFocus->cancel();
            // The callback holds a plain this, so the finalize listener set in newTextField has to
            // cancel the timer.
            timerSetFocus = rt().timers().performWithDelay(scope(), kFocusDelayMs, [this] { setFocus(); });
        } else if (touchFocus_ && e.id == touchId_) {
            // Still pending means that neither the delay nor a scroll has settled the touch. The
            // release opens the edit only in that case, which relies on a cancelled timer
            // reporting itself done.
            bool pending = timerSetFocus && !timerSetFocus->isDone();
            if (e.phase == "moved") {
                if (pending && std::fabs(e.y - e.yStart) > kScrollSlop) timerSetFocus->cancel();
            } else {
                if (pending) {
                    timerSetFocus->cancel();
                    setFocus();
                }
                clearFocus();
            }
        }
    }
    if (opt_.listener) {
        Event out;
        out.name = e.name;
        // The caller sees the text field as the target, not the backdrop that was hit.
        out.target = shared_from_this();
        out.phase = e.phase;
        out.x = e.x, out.y = e.y, out.xStart = e.xStart, out.yStart = e.yStart;
        out.id = e.id;
        opt_.listener(out);
    }
    return true;
}

bool UITextField::userInput(Event& e) {
    const std::string& phase = e.phase;
    bool number = opt_.inputType == "number";
    if (phase == "began") {
        textfield->isVisible = true;
        textValue->isVisible = false;
        textPlaceHolder->isVisible = false;
        moveGroup(true);
    } else if (phase == "editing") {
        std::string typed = e.extra.getString("newCharacters");
        // Only the new characters are tested here, and a deletion brings none, so it passes. A
        // rejected entry puts the old text back before text is updated below.
        if (number && !typed.empty() && !textfield->text().empty() && !readsAsNumber(typed))
            textfield->setText(e.extra.getString("oldText"));
        text = textfield->text();
    } else if (phase == "ended" || phase == "submitted") {
        // The whole entry is checked once more at the end: "12a" becomes empty, and the
        // placeholder returns.
        if (number && !readsAsNumber(textfield->text())) textfield->setText("");
        textValue->isVisible = true;
        // Must be hidden before setText, since showValue leaves the placeholder alone while the
        // engine field is visible.
        textfield->isVisible = false;
        setText(textfield->text());
        moveGroup(false);
        // The group is sent back first; if the next field shares it, that field's "began" lifts it
        // again from the stored position.
        if (phase == "submitted")
            if (auto next = _textfieldNext.lock(); next && next->isLive()) next->setFocus();
    }
    // Called last, so the listener already finds the checked text in the field.
    if (inputListener_) {
        Event out = e;
        out.target = shared_from_this();
        inputListener_(out);
    }
    return true;
}

TextFieldPtr newTextField(const TextFieldOptions& o) {
    auto f = std::make_shared<UITextField>();
    f->opt_ = o;
    f->bg = std::make_shared<Rect>(o.width, o.height);
    f->bg->isVisible = o.hasBackground;
    // Keeps the field touchable when hasBackground is false and the backdrop is invisible.
    f->bg->isHitTestable = true;
    f->insert(f->bg);
    f->container = std::make_shared<Container>(o.width - 2 * kMargin, o.height);
    f->insert(f->container);
    libBmf::FontRef font = fontOrDefault(o.font);
    f->name = o.name;
    f->textPlaceHolder = libBmf::newText({.text = o.placeHolder,
                                          .font = font,
                                          .fontSize = o.fontSize,
                                          .align = o.align,
                                          .base = o.base,
                                          .space = o.space});
    f->textPlaceHolder->setFillColor(150 / 255.0, 150 / 255.0, 150 / 255.0);
    f->container->insert(f->textPlaceHolder);
    f->textValue = libBmf::newText({.font = font,
                                    .fontSize = o.fontSize,
                                    .align = o.align,
                                    .lineHeight = o.lineHeight,
                                    .base = o.base,
                                    .space = o.space});
    f->container->insert(f->textValue);
    // The text being typed is drawn about as tall as the value shown when the edit ends.
    f->textValue->setText("Xg");
    double typedSize = f->textValue->height();
    f->textValue->setText("");
    // A given textboxSize wins over the measured height.
    double nativeSize = o.textboxSize.value_or(typedSize > 0 ? typedSize : 0);
    f->textfield = std::make_shared<engine::TextField>(rt().host(),
                                                       engine::TextFieldOptions{.width = o.width,
                                                                                .height = o.height,
                                                                                .fontSize = nativeSize,
                                                                                .font = o.textboxFont,
                                                                                .multiLine = o.isMultiLine});
    f->textfield->setSecure(o.isSecure);
    f->textfield->setInputType(o.inputType);
    f->textfield->setAlign(alignOf(o.align));
    f->textfield->isVisible = false;
    f->insert(f->textfield);
    f->setTextColor(o.textColor.r, o.textColor.g, o.textColor.b, o.textColor.a);
    f->showValue();

    // The listeners sit on objects the field owns, so a shared pointer in them would form a cycle
    // and the field would never be freed.
    std::weak_ptr<UITextField> weak = f;
    f->bg->addEventListener("touch", [weak](Event& e) {
        auto self = weak.lock();
        return self ? self->touch(e) : false;
    });
    f->textfield->addEventListener("userInput", [weak](Event& e) {
        auto self = weak.lock();
        return self ? self->userInput(e) : false;
    });
    f->Group::addEventListener("finalize", [weak](Event&) {
        auto self = weak.lock();
        if (!self) return false;
        rt().tweens().cancel(std::string(kMoveTag));
        if (self->timerSetFocus) self->timerSetFocus->cancel();
        if (self->_finalize) self->_finalize();
        return false;
    });
    if (o.parent) o.parent->insert(f);
    return f;
}

} // namespace libUI
