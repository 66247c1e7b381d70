// The focus cursor: a pointer that keys and game controllers move from button to button of a list,
// with a ring effect for a press. It hides itself 5 s after it was last shown.
#include "libraries/libUI/cursor.h"

#include "libraries/libAudio/libAudio.h"
#include "libraries/libUI/button.h"
#include "libraries/libUI/buttonWidget.h"
#include "libraries/libUI/defaults.h"
#include "libraries/runtime/runtime.h"

namespace libUI {
using namespace engine;

namespace {
// Moves a pointer over a list of buttons and shows a ring effect for a press. setPosCursor is the
// main path: setIndexButton picks the index, pointOn turns that button's focus point into the
// cursor's own coordinates, and setPosition shows the pointer and slides it there. Indices count
// from 1, and a default must be set through setIndexButtonDefault before steps are accepted.
// isShow decides whether a step moves the index, whether show places the pointer directly, and
// whether a press effect runs.
constexpr double kAutoHideMs = 5000, kFadeInMs = 150, kMoveMs = 100;
const char* const kTag = "tran_cursor";

// Takes a path to load or a sound already loaded; otherwise the result is null, which playSound
// skips.
SoundHandle loadOption(const SoundOption& o) {
    if (auto* path = std::get_if<std::string>(&o)) return rt().service<Audio>().loadSound(*path);
    if (auto* sound = std::get_if<SoundHandle>(&o)) return *sound;
    return nullptr;
}

// Where a cursor points on a button: the button's own point (lx, ly), 0 when it has none.
Point buttonPoint(const DisplayObject& b) {
    // These two classes keep lx and ly as members, which a lookup in fields would miss.
    if (auto* u = dynamic_cast<const UIButton*>(&b)) return {u->lx, u->ly};
    if (auto* w = dynamic_cast<const UIButtonWidget*>(&b)) return {w->lx, w->ly};
    return {b.fields.getNumber("lx"), b.fields.getNumber("ly")};
}
} // namespace

void UICursor::setScale(std::optional<double> sx, std::optional<double> sy) {
    double x = sx.value_or(opt_.xScale), y = sy.value_or(opt_.yScale);
    cursor->xScale = x, cursor->yScale = y;
    for (auto& ring : circle) {
        // The rest scale is kept in the fields because effectPress changes the ring's own xScale
        // and yScale while it runs.
        ring->fields.set("dxScale", x);
        ring->fields.set("dyScale", y);
        ring->xScale = x, ring->yScale = y;
    }
}

void UICursor::playSound(const SoundHandle& sound) const {
    if (sound && soundOn()) libAudio::playAudio(sound);
}

void UICursor::show(double x, double y) {
    toFront();
    // Compared before the pointer is placed below: a new spot plays the select sound, the same
    // spot the click sound.
    playSound(cursor->x != x || cursor->y != y ? select_ : click_);
    // A hidden pointer appears right at the target. A visible one is not moved here; setPosition
    // slides it.
    if (!isShow) {
        cursor->x = x, cursor->y = y;
        rt().tweens().to(cursor, {.to = {{Prop::Alpha, 1}}, .time = kFadeInMs, .tag = kTag});
        isShow = true;
    }
    for (auto& ring : circle)
        ring->alpha = 0;
    // Each show starts the five seconds again, so the pointer stays while it is in use.
    removeTimer();
    tmr = rt().timers().performWithDelay(scope(), kAutoHideMs, [this] { hide(); });
}

void UICursor::setPosition(double x, double y) {
    show(x, y);
    rt().tweens().to(cursor, {.to = {{Prop::X, x}, {Prop::Y, y}}, .time = kMoveMs, .tag = kTag});
}

// The timer is left pending. If it fires while the pointer is hidden it ends at the isShow test,
// and the next show replaces it.
void UICursor::hide() {
    if (!isShow) return;
    // A fade-in still running would bring the pointer back.
    rt().tweens().cancel(cursor.get());
    cursor->alpha = 0;
    isShow = false;
}

void UICursor::removeTimer() {
    if (tmr) tmr->cancel();
    tmr.reset();
}

// Each ring grows from 0.3 of its rest scale and then fades for 300 ms. Ring i starts after 50 * i
// ms and grows for 200 + 50 * i ms, so the rings end about 500, 600 and 700 ms after the press,
// and onDone comes from the last one. With a rest scale of 2 the first ring goes from 0.6 to 2.8.
// A hidden cursor returns at once without calling onDone.
void UICursor::effectPress(std::function<void()> onDone) {
    if (!isShow) return;
    const double grow[] = {1.4, 1.2, 1.0};
    for (size_t i = 0; i < circle.size(); ++i) {
        auto ring = circle[i];
        double rx = ring->fields.getNumber("dxScale", 1), ry = ring->fields.getNumber("dyScale", 1);
        rt().tweens().cancel(ring.get());
        ring->x = cursor->x, ring->y = cursor->y;
        ring->xScale = 0.3 * rx, ring->yScale = 0.3 * ry;
        ring->alpha = 1;
        bool last = i + 1 == circle.size();
        auto fadeDone = [last, onDone, rx, ry](DisplayObject& r) {
            // The last ring grows to exactly its rest scale, so only the others have to be set
            // back.
            if (!last) {
                r.xScale = rx, r.yScale = ry;
            } else if (onDone) {
                onDone();
            }
        };
        rt().tweens().to(ring, {.to = {{Prop::XScale, grow[i] * rx}, {Prop::YScale, grow[i] * ry}},
                                .time = 200 + 50.0 * i,
                                .delay = 50.0 * i,
                                .tag = kTag,
                                .onComplete = [fadeDone](DisplayObject& r) {
                                    rt().tweens().to(r.shared_from_this(), {.to = {{Prop::Alpha, 0}},
                                                                            .time = 300,
                                                                            .tag = kTag,
                                                                            .onComplete = fadeDone});
                                }});
    }
}

// Default and current index stay as they were; set them for the new list with
// setIndexButtonDefault. The list shares ownership of its buttons until it is replaced or cleared.
void UICursor::setArrayButton(const std::vector<ObjectPtr>& list) {
    buttons_ = list;
}

void UICursor::setIndexButtonDefault(int index) {
    if (!hasButton(index)) return;
    default_ = current_ = index;
}

void UICursor::setCurrentIndexButton(int index) {
    if (hasButton(index)) current_ = index;
}

ObjectPtr UICursor::getButtonCurrent() const {
    return current_ && hasButton(*current_) ? buttons_[*current_ - 1] : nullptr;
}

// Gives the 1-based index of the first match, so of two buttons with the same name the later one
// is not found. Null entries are skipped.
std::optional<int> UICursor::getIndexButtonByName(const std::string& buttonName) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] && buttons_[i]->name == buttonName) return static_cast<int>(i) + 1;
    return std::nullopt;
}

// Needs current_ to be set, which setIndexButton checks first. While the pointer is hidden the
// index stays put, so the first key press only brings the pointer back on the button it left.
void UICursor::step(const CursorStep& s, bool noWrap) {
    if (!isShow) return;
    int n = static_cast<int>(buttons_.size()), at = *current_;
    if (auto* index = std::get_if<int>(&s)) {
        current_ = *index;
    } else if (std::get<std::string>(s) == "next") {
        // With three buttons, "next" from 3 goes to 1, or stays at 3 with noWrap; "prev" from 1
        // goes to 3 in the same way.
        current_ = at < n ? at + 1 : (noWrap ? at : 1);
    } else if (std::get<std::string>(s) == "prev") {
        current_ = at > 1 ? at - 1 : (noWrap ? at : n);
    }
}

bool UICursor::setIndexButton(const CursorStep& s, bool noWrap,
                              const std::optional<std::string>& buttonName) {
    if (!default_) return false;
    if (!current_) {
        current_ = default_;
        return true;
    }
    // A given name makes the step conditional: it happens only while the current button bears that
    // name.
    if (buttonName) {
        auto b = getButtonCurrent();
        if (!b || b->name != *buttonName) return false;
    }
    step(s, noWrap);
    return true;
}

std::optional<Point> UICursor::pointOn(const ObjectPtr& button) const {
    // The list can outlive its buttons on screen, so a button no longer live yields no point.
    if (!button || !button->isLive()) return std::nullopt;
    Point local = buttonPoint(*button);
    // Button and cursor may sit in different groups, so the point goes through content
    // coordinates.
    Point screen = button->localToContent(local.x, local.y);
    return contentToLocal(screen.x, screen.y);
}

// Returns false when there is no default, the name does not match or the chosen button is gone. In
// the last case the index has already moved, so the next step goes on from there.
bool UICursor::setPosCursor(const CursorStep& s, bool noWrap, const std::optional<std::string>& buttonName) {
    if (!setIndexButton(s, noWrap, buttonName)) return false;
    auto p = pointOn(getButtonCurrent());
    if (!p) return false;
    setPosition(p->x, p->y);
    return true;
}

// Brings the pointer back on the current button without a step, and does nothing when there is
// none.
void UICursor::showCursor() {
    if (auto p = pointOn(getButtonCurrent())) show(p->x, p->y);
}

void UICursor::clear() {
    buttons_.clear();
    default_.reset();
    current_.reset();
    hide();
}

CursorPtr newCursor(const CursorOptions& o) {
    auto c = std::make_shared<UICursor>();
    // Stored first because setScale, called below without arguments, takes its values from opt_.
    c->opt_ = o;
    for (int i = 0; i < 3; ++i) {
        auto ring = std::make_shared<Image>(o.imgRound, o.widthRound, o.heightRound);
        ring->alpha = 0;
        c->insert(ring);
        c->circle.push_back(ring);
    }
    // Inserted after the rings so that the pointer is drawn over them.
    c->cursor = std::make_shared<Image>(o.imgCursor, o.widthCursor, o.heightCursor);
    c->cursor->anchorX = c->cursor->anchorY = 0;
    c->cursor->alpha = 0;
    c->insert(c->cursor);
    c->select_ = loadOption(o.audioSelect);
    c->click_ = loadOption(o.audioClick);
    c->setScale();
    std::weak_ptr<UICursor> weak = c;
    // The timer's callback uses the cursor through a bare this, so the timer is cancelled when the
    // cursor is finalized. The weak pointer keeps the listener from owning its own cursor.
    c->addEventListener("finalize", [weak](Event&) {
        if (auto self = weak.lock()) self->removeTimer();
        return false;
    });
    return c;
}

} // namespace libUI
