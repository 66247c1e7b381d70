// "scripts.credit": the credits over the menu's live world. The roll climbs 2 px a frame without
// end, follows one finger up or down and wraps at both ends; five taps on the title open the
// tester panel. The back button and the back key close the overlay (the panel first).
#include <cmath>
#include <vector>

#include "libraries/libBmf/libBmf.h"
#include "libraries/libUI/iconButton.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"

namespace game {
namespace {

constexpr double kRollStep = 2; // px per frame
constexpr double kTapSlack = 5; // px up or down that still count as a tap
constexpr int kTapsToPanel = 5;

struct Role {
    const char* label;
    std::vector<const char*> names;
};
// The people of the credits, by role, and the publisher's block under them.
const Role kRoles[] = {
    {"Producer", {"MAI ANH KHOA"}},      {"Programmer", {"TRAN BAO NGOC"}},
    {"Game Designer", {"LE MINH QUAN"}}, {"Artist", {"PHAM THU HA"}},
    {"Level Editor", {"VO DUC THINH"}},  {"Tester", {"NGUYEN HOANG NAM", "DO THANH TAM", "BUI KIM LIEN"}},
};
const char* const kPublisher[] = {"Published by Brindlewick", "2017", "www.brindlewick.example"};

// The roll is in one of two states: climbing by itself, with a frame listener in rollScope_ and
// playing_ set, or held by the finger focusId_, with isFocus set and no frame listener. hold()
// moves it from the first to the second, and the end of the touch in drag() moves it back. Touch
// listeners live in handlers_, apart from rollScope_, so stopping the roll leaves them in place.
class CreditOverlay : public engine::Scene {
  public:
    void create(const engine::Record&) override;
    void show(const std::string& phase, const engine::Record&) override;
    void hide(const std::string& phase) override;
    void destroy() override {
        if (boxUnlock) boxUnlock->destroy();
    }
    bool backPressed(engine::Event&) override;

    void play();
    void stop() {
        rollScope_.end();
        playing_ = false;
    }

  private:
    libBmf::TextPtr line(const std::string& text, double size, double top);
    bool drag(engine::Event& e);
    bool tapTitle(engine::Event& e);
    void hold(const engine::Event& e);
    void release();
    // Half the container's height, and the roll's height on the screen.
    double halfH() const { return container->height() / 2; }
    // rollHeight_ is measured in the group's own units, while groupCredits->y is in the
    // container's, so the height must be scaled before the two are added.
    double rollHeight() const { return rollHeight_ * groupCredits->yScale; }

    std::shared_ptr<engine::Rect> bgmodal, rectTouchTitle;
    std::shared_ptr<engine::Container> container;
    engine::GroupPtr groupCredits, groupTitle;
    libUI::ButtonPtr btnBack;
    UI_Game::BoxUnlockPtr boxUnlock;
    bool isFocus = false;
    int focusId_ = 0;
    double y_touch = 0, rollHeight_ = 0;
    // Counts up across separate touches with no time limit; only opening the panel sets it back to
    // 0.
    int taps_ = 0;
    bool playing_ = false;
    engine::Scope rollScope_, handlers_;
};

// Centres the text at x 0 of the roll. The result may be null, in which case the roll just lacks
// that line.
libBmf::TextPtr CreditOverlay::line(const std::string& text, double size, double centre) {
    auto t = libBmf::newText({.text = text,
                              .font = "UVN DaLat",
                              .fontSize = size,
                              .base = 2,
                              .space = 12,
                              .parent = groupCredits});
    if (t) t->setPosition(0, centre);
    return t;
}

void CreditOverlay::create(const engine::Record&) {
    auto& g = global();
    auto& sc = screen();
    g.isShowScene = false;
    g.isShowOverlay = false;
    bgmodal = std::make_shared<engine::Rect>(sc.W, sc.H);
    bgmodal->x = sc.CX, bgmodal->y = sc.CY;
    bgmodal->setFillColor(0, 0, 0, 0.2);
    view()->insert(bgmodal);
    container = std::make_shared<engine::Container>(sc.W, sc.H);
    container->x = sc.CX, container->y = sc.CY;
    view()->insert(container);
    groupCredits = std::make_shared<engine::Group>();
    groupCredits->xScale = sc.dxScale, groupCredits->yScale = sc.dyScale;
    container->insert(groupCredits);

    // The title group's top at 0, then each line's centre below the line before it.
    groupTitle = std::make_shared<engine::Group>();
    groupCredits->insert(groupTitle);
    auto title = libBmf::newText({.text = language::get("titlegame"),
                                  .font = "UVN ButLong2",
                                  .fontSize = 100,
                                  .base = 0,
                                  .space = 25,
                                  .parent = groupTitle});
    // The fallback sizes keep the layout and the title's touch area usable when no title text
    // could be made.
    double titleH = title ? title->height() : 100, titleW = title ? title->width() : 600;
    groupTitle->y = titleH / 2;
    // With a title 100 high the version is centred at 160, the first role at 295, its name at 355
    // and the next role at 445. Each further name of a role adds 60.
    double y = titleH + 60;
    line("Version " + state().version, 110, y);
    y += 135;
    for (const auto& role : kRoles) {
        line(role.label, 110, y);
        for (const char* name : role.names)
            line(name, 100, y += 60);
        y += 90;
    }
    for (const char* text : kPublisher) {
        line(text, 100, y);
        y += 60;
    }
    rectTouchTitle = std::make_shared<engine::Rect>(titleW, titleH);
    rectTouchTitle->name = "title";
    rectTouchTitle->y = groupTitle->y;
    // Not drawn, yet still hit by touches. Being a child of the roll, it travels with the title.
    rectTouchTitle->isVisible = false;
    rectTouchTitle->isHitTestable = true;
    groupCredits->insert(rectTouchTitle);
    // The roll's top is its origin, so its height is where its last line ends.
    rollHeight_ = groupCredits->childrenBounds().yMax;
    // Starts with the roll's top on the container's lower edge, so the title climbs in from below.
    // The container's origin is its centre, hence half its height.
    groupCredits->y = halfH();

    btnBack = libUI::newIconButton({.name = "back",
                                    .image = "images/button/btn_back.png",
                                    .x = 60 * sc.dxScale,
                                    .y = 60 * sc.dyScale,
                                    .xScale = sc.dxScale,
                                    .yScale = sc.dyScale,
                                    .onEvent = [](engine::Event& e) {
                                        if (e.phase != "ended") return true;
                                        Function::playClick();
                                        rt().scenes().hideOverlay();
                                        return true;
                                    }});
    view()->insert(btnBack);
    boxUnlock = UI_Game::newBoxUnlock();
    view()->insert(boxUnlock);
}

void CreditOverlay::show(const std::string& phase, const engine::Record&) {
    auto& g = global();
    if (phase == "will") {
        // While isShowScene is false the back key does nothing, so it cannot close the overlay
        // before it has fully come in; the second phase sets the flag again.
        g.isShowScene = g.isShowPopup = g.isShowOverlay = false;
        if (parentScene()) parentScene()->showOverlay();
        return;
    }
    g.isShowScene = true;
    g.isShowOverlay = true;
    play();
    bgmodal->addEventListener(handlers_, "touch", [this](engine::Event& e) { return drag(e); });
    rectTouchTitle->addEventListener(handlers_, "touch", [this](engine::Event& e) { return tapTitle(e); });
}

void CreditOverlay::hide(const std::string& phase) {
    if (phase != "will") return;
    // Touch listeners go first, so no late touch can restart the roll. A finger still holding it
    // gives up its focus here, because its ending would no longer reach drag().
    handlers_.end();
    if (isFocus) release();
    stop();
    global().isShowOverlay = false;
    if (parentScene()) parentScene()->hideOverlay();
}

bool CreditOverlay::backPressed(engine::Event&) {
    auto& g = global();
    // An open panel takes the key first. If some other popup is up, neither branch runs and the
    // key is swallowed.
    if (g.isShowPopup && boxUnlock->isShow) {
        boxUnlock->hide();
    } else if (!g.isShowPopup) {
        // Sends the button an ended touch without coordinates, so the key goes through the
        // button's own handler instead of repeating its steps.
        engine::Event e;
        e.name = "touch", e.phase = "ended", e.hasCoords = false;
        btnBack->touch(e);
    }
    return true;
}

void CreditOverlay::play() {
    // Guards against a second frame listener, which would double the speed.
    if (playing_) return;
    playing_ = true;
    rt().addEventListener(rollScope_, "enterFrame", [this](engine::Event&) {
        groupCredits->y -= kRollStep;
        // Wraps once the last line has passed the upper edge. With a half height of 960 and a roll
        // 2000 high, that is the first y below -2960, and the roll restarts at 960.
        if (groupCredits->y + rollHeight() < -halfH()) groupCredits->y = halfH();
        return false;
    });
}

void CreditOverlay::hold(const engine::Event& e) {
    // Focus sends the rest of this finger's touch to bgmodal, and so to drag(), even when it began
    // on the title.
    rt().input().setFocus(bgmodal, e.id);
    focusId_ = e.id;
    isFocus = true;
    y_touch = e.y;
    playing_ = false;
    stop();
}

void CreditOverlay::release() {
    rt().input().setFocus(nullptr, focusId_);
    isFocus = false;
}

bool CreditOverlay::drag(engine::Event& e) {
    if (isFocus && e.id != focusId_) return true; // one finger holds the roll
    if (e.phase == "began") {
        if (!isFocus) hold(e);
        return true;
    }
    if (!isFocus) return true;
    if (e.phase == "moved") {
        auto& roll = *groupCredits;
        if (e.y < y_touch) {
            // Both wraps compare strictly and land exactly on the limit the other direction tests,
            // so a wrapped roll is not thrown straight back. A move that wraps does not also shift
            // the roll.
            if (roll.y + rollHeight() < -halfH()) {
                roll.y = halfH();
            } else {
                roll.y -= y_touch - e.y;
                y_touch = e.y;
            }
        } else if (roll.y > halfH()) {
            // Pulled down until its top is below the lower edge, the roll comes back with its end
            // on the upper edge.
            roll.y = -rollHeight() - halfH();
        } else {
            roll.y += e.y - y_touch;
            y_touch = e.y;
        }
        return true;
    }
    // Any phase other than began and moved ends the hold, so a cancelled touch also sets the roll
    // climbing again from where it was left.
    play();
    release();
    return true;
}

bool CreditOverlay::tapTitle(engine::Event& e) {
    if (isFocus) return true; // a drag of the roll holds every finger's touches away
    // From a start at y 400, a move to 405 may still become a tap, while 406 turns the touch into
    // a drag. hold() takes the current y as reference, so the roll does not jump by the distance
    // already covered.
    if (e.phase == "moved" && std::abs(e.y - e.yStart) > kTapSlack) {
        hold(e);
        return true;
    }
    // An ended touch without coordinates has no distance to check and is not counted.
    if (e.phase == "ended" && e.hasCoords && std::abs(e.y - e.yStart) <= kTapSlack) {
        if (++taps_ >= kTapsToPanel) {
            taps_ = 0;
            boxUnlock->show();
        }
    }
    return true;
}

} // namespace

std::unique_ptr<engine::Scene> makeCreditOverlay() {
    return std::make_unique<CreditOverlay>();
}

} // namespace game
