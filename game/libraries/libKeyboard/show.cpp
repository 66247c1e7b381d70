// Showing and hiding the keyboard, binding inputs to it, and the touches that land outside it.
#include "libraries/libKeyboard/keyboard.h"
#include "libraries/libKeyboard/view.h"
#include "libraries/runtime/runtime.h"

namespace libKeyboard {

namespace {

// Needs a keyboard owned by a shared_ptr. Listeners hold the weak pointer, so they do not keep the
// keyboard alive.
std::weak_ptr<Keyboard> weakOf(Keyboard& kb) {
    return std::static_pointer_cast<Keyboard>(kb.shared_from_this());
}

void call(const std::function<void()>& f) {
    if (f) f();
}

} // namespace

// An input that is null or no longer live is skipped, so callers may pass whatever they hold. The
// event's target is set to the input's grandparent if there is one. A time goes under "timeShow"
// for the status "show" and under "timeHide" for any other.
void Keyboard::sendUserInput(const InputPtr& in, const std::string& status, const std::string& phase,
                             std::optional<double> time) {
    if (!in || !in->isLive()) return;
    engine::Event e;
    e.name = "userInput";
    e.phase = phase;
    if (in->parent() && in->parent()->parent()) e.target = in->parent()->parent()->shared_from_this();
    e.extra.set("status", status);
    if (time) e.extra.set(status == "show" ? "timeShow" : "timeHide", *time);
    in->dispatchEvent(e);
}

// While a show is still running, a second call starts nothing and runs its callback at once,
// before that show has finished. isShow alone does not stop a call, so binding another input to a
// visible keyboard runs the tween again.
void Keyboard::show(double time, std::function<void()> callback) {
    if (tweenShow && !tweenShow->isDone()) return call(callback);
    // A running hide must be cancelled first, or two tweens would pull the view's Y and alpha in
    // opposite directions.
    if (tweenHide) rt().tweens().cancel(tweenHide);
    tweenHide.reset();
    startListening();
    if (!view || !view->isLive()) return call(callback);
    if (view->parent() == this) toFront();
    restoreHighlightedFace();
    isShow = true;
    tweenShow =
        rt().tweens().to(scope(), view,
                         {.to = {{engine::Prop::Y, 0}, {engine::Prop::Alpha, 1}},
                          .time = time,
                          .delay = 50,
                          .onStart =
                              [this, time](engine::DisplayObject&) {
                                  // The input is looked up when the tween starts, not when show is
                                  // called. Number and currency inputs bring their own page; other
                                  // types get the page named by keyboard_name.
                                  auto in = boundInput();
                                  if (!in) return;
                                  std::string type = inputType(in->type);
                                  newGroupKey(type == "number" || type == "currency" ? type : keyboard_name);
                                  sendUserInput(in, "show", "began", time);
                              },
                          .onComplete =
                              [this, callback](engine::DisplayObject&) {
                                  // Dropped before the callbacks run, so a hide called from one of
                                  // them finds no show left to cancel.
                                  tweenShow.reset();
                                  if (onShow) onShow(*this);
                                  call(callback);
                              },
                          .onCancel = [this](engine::DisplayObject&) { tweenShow.reset(); }});
    currentRowKey = 1;
    currentKeyInRow.reset();
}

// Key repeats stop first, even when the call then returns early. isShow stays true during the
// slide, so the check on tweenHide is what turns away a second hide meanwhile.
void Keyboard::hide(double time, std::function<void()> callback) {
    stopBackspace();
    stopRepeat();
    if ((tweenHide && !tweenHide->isDone()) || !isShow) return call(callback);
    if (tweenShow) rt().tweens().cancel(tweenShow);
    tweenShow.reset();
    if (cursor) cursor->hide(view);
    if (!view || !view->isLive()) {
        stopListening();
        return call(callback);
    }
    tweenHide = rt().tweens().to(scope(), view,
                                 {.to = {{engine::Prop::Y, contentHeight() / 2}, {engine::Prop::Alpha, 0}},
                                  .time = time,
                                  .onStart =
                                      [this, time](engine::DisplayObject&) {
                                          auto in = boundInput();
                                          if (!in) return;
                                          // The buffer is written back while the input is still
                                          // bound and before listeners hear "clearFocus"; the
                                          // binding is cleared last. bind lets go of an old input
                                          // in the same order.
                                          setTextInputFromBuffer();
                                          sendUserInput(in, "clearFocus", "ended");
                                          sendUserInput(in, "hide", "began", time);
                                          clearInput();
                                      },
                                  .onComplete =
                                      [this, callback](engine::DisplayObject&) {
                                          tweenHide.reset();
                                          // Cleared on completion alone: after a cancelled hide
                                          // the keyboard still counts as shown and can be hidden
                                          // again.
                                          isShow = false;
                                          if (onHide) onHide(*this);
                                          call(callback);
                                      },
                                  .onCancel = [this](engine::DisplayObject&) { tweenHide.reset(); }});
    restoreHighlightedFace();
    // Listening ends when the slide begins, so touches and controller keys during it no longer
    // reach these listeners.
    stopListening();
}

// An id of 0 means not listening. Testing each id lets show call this repeatedly without adding a
// second listener.
void Keyboard::startListening() {
    if (!touchListener_)
        // A touch nobody took ends outside the keyboard: it goes away.
        touchListener_ = rt().addEventListener(scope(), "touch", [this](engine::Event& e) {
            if (e.phase == "ended") hide();
            return true;
        });
    if (!controllerListener_)
        controllerListener_ = rt().addEventListener(scope(), "keyController",
                                                    [this](engine::Event& e) { return onKeyEvent(e); });
}

// Without a runtime there is nothing to remove the listeners from, and rt() is not touched.
void Keyboard::stopListening() {
    if (!hasRuntime()) return;
    if (touchListener_) rt().removeEventListener("touch", touchListener_);
    if (controllerListener_) rt().removeEventListener("keyController", controllerListener_);
    touchListener_ = controllerListener_ = 0;
}

// The listener lives on `hit`, so a strong pointer to `hit` in it would be a cycle that keeps the
// object alive; all three are held weakly. A disabled hit object returns false. An enabled one
// returns true for each phase but binds on "ended" alone.
void Keyboard::registerInput(const engine::ObjectPtr& hit, const InputPtr& in) {
    if (!hit || !in) return;
    auto weak = weakOf(*this);
    std::weak_ptr<KeyboardInput> weakInput = in;
    std::weak_ptr<engine::DisplayObject> weakHit = hit;
    auto id = hit->addEventListener("touch", [weak, weakInput, weakHit](engine::Event& e) {
        auto h = weakHit.lock();
        if (!h || !h->fields.getBool("isEnabled", true)) return false;
        auto kb = weak.lock();
        auto in = weakInput.lock();
        if (e.phase == "ended" && kb && in && in->isLive()) kb->bind(in);
        return true;
    });
    // Fields hold numbers as doubles, so the id is converted here and back in unregisterInput.
    hit->fields.set("keyboardListener", static_cast<double>(id));
}

void Keyboard::unregisterInput(const engine::ObjectPtr& hit) {
    // Erasing the field at the end makes a second call, or one for an object never registered, do
    // nothing.
    if (!hit || !hit->fields.has("keyboardListener")) return;
    hit->removeEventListener("touch",
                             static_cast<engine::ListenerId>(hit->fields.getNumber("keyboardListener")));
    hit->fields.erase("keyboardListener");
}

// `in` must not be null. An input bound earlier is let go first, even if it is the same one.
void Keyboard::bind(const InputPtr& in) {
    if (!input.expired()) {
        auto old = boundInput();
        setTextInputFromBuffer();
        sendUserInput(old, "clearFocus", "ended");
        clearInput();
    }
    // Input and buffer are set before show, whose tween asks for the bound input to choose the
    // page.
    input = in;
    buffer = in->buffer;
    writeInput();
    show();
    sendUserInput(in, "setFocus", "ended");
    // The cursor is rebuilt when there is none or its text type differs. Otherwise it is reused,
    // and a bitmap label just takes the new font.
    if (!cursor || cursor->type_text != in->type_text) {
        if (in->info_font && in->type_text == "bitfont")
            newCursor(in->type_text, in->info_font->font, in->info_font->size);
        else
            newCursor(in->type_text);
    } else if (in->info_font && cursor->label.bitmap) {
        cursor->label.setFont(in->info_font->font);
    }
    // Colour and size come after that choice so they apply to new and reused cursors alike; a size
    // given here replaces the one from info_font.
    if (in->color) cursor->label.setColor(*in->color);
    if (in->size) cursor->label.setSize(*in->size);
    cursor->show(in);
}

} // namespace libKeyboard
