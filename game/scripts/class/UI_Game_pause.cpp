// Boxes whose buttons drop in from above the screen (the pause box and the tester panel) and the
// save-me box with its countdown bar.
#include <algorithm>

#include "libraries/libUI/libUI.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"

namespace UI_Game {
using namespace engine;
using game::global;
using game::screen;

namespace {

// Y is measured from the middle of the screen, so the top edge is at -H / 2 and the extra 150
// clears a button of height 104: with H = 1280 the result is -640 - 150 = -790, and at scale 1 the
// lower edge of the button is at -738.
double offTop() {
    return -screen().H / 2 - 150;
}

// The name is the string that press() compares, so the two must agree, while key only selects the
// caption.
libUI::ButtonPtr dropButton(const std::string& name, const std::string& key, double restY,
                            std::function<bool(Event&)> onEvent) {
    auto& sc = screen();
    auto b = libUI::newButton({.background = "images/frame_title1.png",
                               .width = 476,
                               .height = 104,
                               .text = language::get(key),
                               .font = "UVN ThangVu",
                               .fontSize = 65,
                               .base = 0,
                               .space = 18,
                               .name = name,
                               .x = 0.0,
                               .y = restY,
                               .xScale = sc.dxScale,
                               .yScale = sc.dyScale,
                               .onEvent = std::move(onEvent),
                               .subsideScale = -0.03,
                               .subsideTime = 20.0});
    // Buttons stay disabled until enableOnShown() runs at the end of the drop, so a press cannot
    // land on one still moving.
    b->setEnabled(false);
    return b;
}

template <class Box> std::function<bool(Event&)> pressHandler(const std::shared_ptr<Box>& box) {
    // The box holds the button and the button holds this handler, so a shared_ptr here would close
    // a cycle and the box would never be freed. If the box is already gone, lock() returns null
    // and the event is consumed without a press.
    std::weak_ptr<Box> weak = box;
    return [weak](Event& e) {
        auto self = weak.lock();
        auto target = e.targetObject();
        if (self && target && e.phase == "ended") {
            playClick();
            self->press(target->name);
        }
        return true;
    };
}

} // namespace

// The state changes in two steps: isVisible and isShowPopup are set at once, isShow only when the
// last button has landed.
void DropBox::show(Action onShown) {
    // A hide() still in progress would pull the same buttons up again and clear isVisible at its
    // end.
    cancelOwnTweens();
    beforeShow();
    for (const auto& b : dropping_)
        b->y = offTop();
    bg->alpha = 0;
    isVisible = true;
    global().isShowPopup = true;
    tween(bg, {.to = {{Prop::Alpha, 1}}, .time = 300});
    // All the drops last 300 ms, so the completion hangs on the last button alone and runs once.
    // With three buttons that is i = 2. An empty dropping_ would never reach it and leave isShow
    // false.
    for (size_t i = 0; i < dropping_.size(); ++i) {
        TweenOptions opt{.to = {{Prop::Y, dropping_[i]->dy()}}, .time = 300, .easing = easing::outQuad};
        if (i + 1 == dropping_.size())
            opt.onComplete = [this, onShown](DisplayObject&) {
                isShow = true;
                enableOnShown();
                if (onShown) onShown();
            };
        tween(dropping_[i], std::move(opt));
    }
}

void DropBox::enableOnShown() {
    for (const auto& b : all_)
        b->setEnabled(true);
}

void DropBox::hide(Action onHidden) {
    cancelOwnTweens();
    isShow = false;
    for (const auto& b : all_)
        b->setEnabled(false);
    tween(bg, {.to = {{Prop::Alpha, 0}}, .time = 200});
    // The popup flag is cleared before onHidden runs, so an action that opens another box can set
    // it again and have it stay set.
    for (size_t i = 0; i < dropping_.size(); ++i) {
        TweenOptions opt{.to = {{Prop::Y, offTop()}}, .time = 300, .easing = easing::outQuad};
        if (i + 1 == dropping_.size())
            opt.onComplete = [this, onHidden](DisplayObject&) {
                isVisible = false;
                global().isShowPopup = false;
                if (onHidden) onHidden();
            };
        tween(dropping_[i], std::move(opt));
    }
}

// ---- Pause ---------------------------------------------------------------------------------------

void BoxPause::press(const std::string& name) {
    if (name == "resume") {
        // onResume is handed on as onHidden, so it runs about 300 ms later, once the buttons have
        // left.
        hide(onResume);
    } else if (name == "replay" || name == "menu") {
        // Leaving the level: one choice, the fade swallows the rest.
        for (const auto& b : all_)
            b->setEnabled(false);
        // choose() knows no "menu"; leaving for the menu goes by "close" there.
        choose(name == "menu" ? "close" : "replay");
    }
}

BoxPausePtr newBoxPause(Action onResume) {
    auto box = std::make_shared<BoxPause>();
    box->buildBase(0.4);
    box->onResume = std::move(onResume);
    double dy = screen().dyScale;
    auto onEvent = pressHandler(box);
    box->btnResume = dropButton("resume", "txt_resume", -130 * dy, onEvent);
    box->btnReplay = dropButton("replay", "txt_replay", 0, onEvent);
    box->btnMenu = dropButton("menu", "txt_back", 130 * dy, onEvent);
    box->dropping_ = box->all_ = {box->btnResume, box->btnReplay, box->btnMenu};
    for (const auto& b : box->all_)
        box->view->insert(b);
    return box;
}

// ---- Tester panel --------------------------------------------------------------------------------

namespace {
// True when there is nothing left to open, which covers a list that is absent or empty (all_of is
// true for no elements). The button is then greyed and stays disabled.
bool allLevelsOpen() {
    const auto& list = global().levelData;
    if (!list) return true;
    return std::all_of(list->begin(), list->end(), [](const game::LevelProgress& p) { return p.isActive; });
}
} // namespace

bool BoxUnlock::inForce(const std::string& name) const {
    auto& g = global();
    if (name == "immortal") return g.isImmortal;
    if (name == "life_infinite") return g.isLifeInfinite;
    if (name == "unlock_level") return allLevelsOpen();
    return false;
}

// Runs at each show(), so the look follows the present state of the globals: a switch already on
// gets grey text (0.7), the others white (1). The answer is also stored in the button's fields,
// where enableOnShown() reads it after the drop.
void BoxUnlock::beforeShow() {
    for (const auto& b : dropping_) {
        double c = inForce(b->name) ? 0.7 : 1;
        if (b->text) b->text->setFillColor(c, c, c);
        b->fields.set("inForce", inForce(b->name));
    }
}

void BoxUnlock::enableOnShown() {
    for (const auto& b : dropping_)
        b->setEnabled(!b->fields.getBool("inForce"));
    // The back button is not in dropping_ and so has no inForce field; it is enabled whatever the
    // switches say.
    btnBack->setEnabled(true);
}

void BoxUnlock::press(const std::string& name) {
    if (name == "back") {
        hide();
    } else if (!inForce(name)) {
        // The switch takes effect when the panel has gone, in the step that clears isShowPopup.
        hide([name] {
            // name is captured by value because press() receives a reference and this runs some
            // 300 ms later. The switches are only turned on here; pressing one that is in force
            // does nothing.
            auto& g = global();
            if (name == "immortal") g.isImmortal = true;
            if (name == "life_infinite") g.isLifeInfinite = true;
            if (name == "unlock_level" && g.levelData)
                for (auto& p : *g.levelData)
                    p.isActive = true;
        });
    }
}

BoxUnlockPtr newBoxUnlock() {
    auto box = std::make_shared<BoxUnlock>();
    box->buildBase(0.4);
    auto& sc = screen();
    auto onEvent = pressHandler(box);
    box->btnLifeInfinite = dropButton("life_infinite", "txt_life_infinite", -130 * sc.dyScale, onEvent);
    box->btnUnlockLevel = dropButton("unlock_level", "txt_unlock_level", 0, onEvent);
    box->btnImmortal = dropButton("immortal", "txt_immortal", 130 * sc.dyScale, onEvent);
    box->dropping_ = {box->btnLifeInfinite, box->btnUnlockLevel, box->btnImmortal};
    for (const auto& b : box->dropping_)
        box->view->insert(b);
    // X is measured from the middle, so the left edge is -W / 2: W = 720 at scale 1 puts the
    // button at -360 + 60 = -300.
    box->btnBack = libUI::newButton({.shape = "rect",
                                     .fillColor = Color{0, 0, 0, 0},
                                     .width = 90,
                                     .height = 90,
                                     .image = "images/button/btn_back.png",
                                     .widthImage = 84,
                                     .heightImage = 85,
                                     .name = "back",
                                     .x = -sc.W / 2 + 60 * sc.dxScale,
                                     .y = -sc.H / 2 + 60 * sc.dyScale,
                                     .xScale = sc.dxScale,
                                     .yScale = sc.dyScale,
                                     .onEvent = onEvent,
                                     .subsideScale = -0.1,
                                     .subsideTime = 20.0});
    box->btnBack->setEnabled(false);
    box->insert(box->btnBack);
    // The back button joins all_ only, so it is enabled and disabled with the rest but keeps its
    // corner place.
    box->all_ = {box->btnLifeInfinite, box->btnUnlockLevel, box->btnImmortal, box->btnBack};
    return box;
}

// ---- Save-me -------------------------------------------------------------------------------------

BoxSavemePtr newBoxSaveme(Action onContinue, Action onSkip) {
    auto box = std::make_shared<BoxSaveme>();
    box->buildBase(0.2);
    box->onContinue = std::move(onContinue);
    box->onSkip = std::move(onSkip);
    auto& v = box->view;
    v->alpha = 0;
    box->bgframe = std::make_shared<Rect>(300, 210);
    box->bgframe->setFillColor(0, 0, 0);
    v->insert(box->bgframe);
    box->frame = std::make_shared<Image>("images/frame1.png", 320, 230);
    v->insert(box->frame);
    box->title = libBmf::newText({.text = language::get("txt_saveme"),
                                  .font = "UVN ButLong2",
                                  .fontSize = 60.0,
                                  .base = -5.0,
                                  .space = 25.0,
                                  .parent = v});
    if (box->title) box->title->setPosition(0, -55);
    box->groupCoin = std::make_shared<Group>();
    v->insert(box->groupCoin);
    // The coin beside the count is the item's own sheet, cut at the record's size.
    if (const auto* coin = DataObjects::item("coin"); coin && coin->size) {
        if (auto sheet = DataObjects::sheetOf(*coin, *coin->size); sheet && sheet->frames.size() > 1) {
            box->iconCoin = std::make_shared<Image>(sheet, 1, 45, 40);
            // The icon is anchored at its left edge 4 right of the middle and the count at its
            // right edge 4 left of it, so the gap stays 8 and longer numbers grow to the left.
            box->iconCoin->anchorX = 0;
            box->iconCoin->x = 4;
            box->groupCoin->insert(box->iconCoin);
        }
    }
    box->numCoin = libBmf::newText({.text = "1",
                                    .font = "UVN DaLat",
                                    .fontSize = 100.0,
                                    .base = 2.0,
                                    .space = 12.0,
                                    .parent = box->groupCoin});
    if (box->numCoin) {
        box->numCoin->anchorX = 1;
        box->numCoin->setPosition(-4, 4);
    }
    box->bar = libUI::newBar({.width = 230,
                              .background = "images/bar/bar_bg.png",
                              .imageBar = "images/bar/bar_fill.png",
                              .mask = "images/bar/bar_mask.png",
                              .tag = kBoxTag});
    box->bar->y = 60;
    v->insert(box->bar);
    std::weak_ptr<BoxSaveme> weak = box;
    box->btnSkip = newFrameButton("skip", language::get("txt_skip"), 0, 275, [weak](Event& e) {
        auto self = weak.lock();
        auto target = e.targetObject();
        if (!self || !target || e.phase != "ended") return true;
        playClick();
        if (target->name == "skip") self->hide(self->onSkip);
        if (target->name == "replay") self->hide(self->onContinue);
        return true;
    });
    v->insert(box->btnSkip);
    return box;
}

void BoxSaveme::show(int count, Action onShown) {
    if (numCoin) numCoin->setText(double(count));
    bar->setBar(1);
    libFunction::removeTimer(global().timer.get("timeBarSaveme"));
    // The timer is kept in the global list by name so that hide() and a later show() can find and
    // remove it. Its 11 ticks of 500 ms are ten steps of the bar and one to close: with no press,
    // hide(onSkip) comes after 5.5 s.
    global().timer.set("timeBarSaveme", rt().timers().performWithDelay(
                                            scope(), 500,
                                            [this](TimerEvent& te) {
                                                if (te.count <= 10) {
                                                    double v = bar->value;
                                                    // One tenth comes off per tick: from 1 the first
                                                    // gives (10 * 1 - 1) / 10 = 0.9 and the tenth gives
                                                    // 0. The 499 keeps the step just shorter than the
                                                    // tick that starts the next one.
                                                    bar->setBar((10 * v - 1) / 10, 499);
                                                } else {
                                                    hide(onSkip);
                                                }
                                            },
                                            11));
    cancelOwnTweens();
    isVisible = true;
    global().isShowPopup = true;
    tween(bg, {.to = {{Prop::Alpha, 1}}, .time = 300});
    tween(view, {.to = {{Prop::Alpha, 1}}, .time = 300, .onComplete = [this, onShown](DisplayObject&) {
                     isShow = true;
                     if (onShown) onShown();
                 }});
}

void BoxSaveme::hide(Action onHidden) {
    // Stopping the countdown first means a press and the timeout cannot both close the box and run
    // their actions.
    libFunction::removeTimer(global().timer.get("timeBarSaveme"));
    global().timer.set("timeBarSaveme", nullptr);
    isShow = false;
    rt().tweens().cancel(bg.get());
    rt().tweens().cancel(view.get());
    tween(bg, {.to = {{Prop::Alpha, 0}}, .time = 200});
    tween(view, {.to = {{Prop::Alpha, 0}}, .time = 300, .onComplete = [this, onHidden](DisplayObject&) {
                     isVisible = false;
                     global().isShowPopup = false;
                     if (onHidden) onHidden();
                 }});
}

} // namespace UI_Game
