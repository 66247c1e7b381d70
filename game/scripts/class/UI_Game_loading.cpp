// The loading spinner and the loading cover that the feed client puts over everything while it waits.
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"

namespace UI_Game {
using namespace engine;
using game::global;
using game::screen;

IconLoadingPtr newIconLoading(double size) {
    auto g = std::make_shared<IconLoading>();
    g->icon = std::make_shared<Image>("images/iconloading.png", size, size);
    g->insert(g->icon);
    g->isVisible = false;
    return g;
}

void IconLoading::show(int iterations, Action onComplete) {
    // A second show() would otherwise leave two turns running on one icon; the reset to 0 gives
    // the tween to 360 a full circle again.
    rt().tweens().cancel(icon.get());
    icon->rotation = 0;
    isVisible = true;
    isShow = true;
    rt().tweens().to(icon, {.to = {{Prop::Rotation, 360}},
                            .time = 800,
                            .iterations = iterations,
                            .tag = "tran_loading",
                            .onComplete = [onComplete](DisplayObject&) {
                                if (onComplete) onComplete();
                            }});
}

void IconLoading::hide() {
    isVisible = false;
    isShow = false;
    rt().tweens().cancel(icon.get());
}

// An axis passed as nullopt keeps its present scale, so a caller can change one and leave the
// other.
void IconLoading::setScale(std::optional<double> sx, std::optional<double> sy) {
    xScale = sx.value_or(xScale);
    yScale = sy.value_or(yScale);
}

void IconLoading::setPosition(std::optional<double> px, std::optional<double> py) {
    x = px.value_or(x);
    y = py.value_or(y);
}

ModalLoadingPtr newModalLoading() {
    auto& sc = screen();
    auto m = std::make_shared<ModalLoading>();
    m->anchorChildren = true; // placed by the centre of what it holds
    m->bg = std::make_shared<Rect>(sc.W, sc.H);
    m->bg->setFillColor(0, 0, 0, 0.2);
    // Returning true marks the event as handled, so touches and taps on the cover do not reach
    // what lies beneath it.
    auto swallow = [](DisplayObject&, Event&) { return true; };
    libFunction::addEventListener("touch", m->bg, swallow);
    libFunction::addEventListener("tap", m->bg, swallow);
    m->insert(m->bg);
    m->groupIcon = newIconLoading(70);
    m->insert(m->groupIcon);
    m->text = libBmf::newText(
        {.text = "", .font = "Arial", .fontSize = 90.0, .base = 3.0, .space = 14.0, .parent = m});
    if (m->text) m->text->setPosition(0, 65);
    m->alpha = 0; // transparent: takes no touch
    // Has to follow the creation of bg and groupIcon, which setScale() dereferences without a
    // test.
    m->setScale(sc.dxScale, sc.dyScale);
    m->setPosition(sc.W / 2, sc.H / 2);
    return m;
}

void ModalLoading::show(const std::optional<std::string>& caption, Action onShown, double delay) {
    if (text) text->setText(caption.value_or(""));
    toFront();
    alpha = 1;
    global().isShowPopup = true;
    groupIcon->show(0);
    // Only a delay of exactly 0 is raised to 200 on WinPhone; a caller's 50 stays 50 there.
    if (delay == 0 && rt().config().platform == "WinPhone") delay = 200;
    // Showing again before the delay has run out drops the earlier timer, so just the latest
    // onShown is called.
    libFunction::removeTimer(shownTimer);
    shownTimer = rt().timers().performWithDelay(delay, [onShown] {
        if (onShown) onShown();
    });
}

void ModalLoading::hide() {
    global().isShowPopup = false;
    alpha = 0;
    groupIcon->hide();
}

// The scale goes to the spinner alone. The cover is set to the current screen size instead, so it
// fits whatever sx and sy are and follows a change of screen dimensions when called again.
void ModalLoading::setScale(std::optional<double> sx, std::optional<double> sy) {
    auto& sc = screen();
    bg->setWidth(sc.W);
    bg->setHeight(sc.H);
    groupIcon->setScale(sx, sy);
}

void ModalLoading::setPosition(std::optional<double> px, std::optional<double> py) {
    x = px.value_or(x);
    y = py.value_or(y);
}

} // namespace UI_Game
