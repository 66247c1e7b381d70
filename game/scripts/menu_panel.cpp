// The menu scene's life and its main panel: the level carousel with its info panel, dots and
// arrows, the settings, activity and social buttons, the badge, and the one button handler both
// panels share.
#include <cmath>

#include "activity/activity.h"
#include "activity/libActivity.h"
#include "engine/device/device.h"
#include "engine/effects/effects.h"
#include "engine/settings/settings.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/libUI/iconButton.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "scripts/menu.h"

namespace game {
namespace {

using engine::Prop;
constexpr double kSlideMs = 300;
constexpr double kTitleRestY = 72, kInfoRestDy = 70;

// The store's search page for the maker's apps and the maker's page, from the settings; "" when
// the setting is unset (the link check refuses anything that is not http(s)).
std::string storeLink() {
    std::string base = rt().service<engine::Settings>().get(setting::StoreUrl);
    if (base.empty()) return "";
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/store/search?q=pub:Brindlewick&c=apps";
}

std::string pageLink() {
    std::string page = rt().service<engine::Settings>().get(setting::PageUrl);
    if (page.empty()) return "";
    return page + (page.find('?') == std::string::npos ? "?" : "&") + "ref=hl";
}

void openLink(const std::string& address) {
    if (!address.empty()) rt().service<engine::Device>().openLink(address);
}

libBmf::TextPtr infoText(const engine::GroupPtr& parent, double x, double y, const std::string& align) {
    auto t = libBmf::newText({.text = "",
                              .font = "UVN DaLat",
                              .fontSize = 80,
                              .align = align,
                              .base = 2,
                              .space = 12,
                              .parent = parent});
    if (!t) return t;
    if (align == "left") t->anchorX = 0;
    if (align == "right") t->anchorX = 1;
    t->setPosition(x, y);
    return t;
}

// A handler for the options, so the button listens; wire() puts the menu's own in its place.
std::function<bool(engine::Event&)> placeholder() {
    return [](engine::Event&) { return true; };
}

engine::Event pressWithoutFinger() {
    engine::Event e;
    e.name = "touch";
    e.phase = "ended";
    e.hasCoords = false;
    return e;
}

} // namespace

void MenuCard::setLock(bool locked) {
    if (iconLock) {
        iconLock->removeSelf();
        iconLock.reset();
    }
    if (screenShoot) screenShoot->filter = locked ? engine::FillFilter::Grayscale : engine::FillFilter::None;
    if (!locked || !button) return;
    auto lock = std::make_shared<engine::Image>("images/lock.png", 107, 141);
    lock->y = -35;
    button->insert(lock);
    iconLock = lock;
}

// ---- The scene ------------------------------------------------------------------------------------

void MenuScene::onCreate(const engine::Record& params) {
    isShowCredit_ = params.getBool("isShowCredit");
    buildWorld();
    buildMainPanel();
    buildSettings();
}

void MenuScene::show(const std::string& phase, const engine::Record& params) {
    GameScene::show(phase, params);
    auto& g = global();
    if (phase == "will") {
        setLanguage();
        setSoundLabels();
        engine::screenEffects(rt()).fadeIn();
        if (!isShowCredit_) Function::playMusic(g.audio["main"]);
        return;
    }
    if (isShowCredit_) {
        creditsOnEntry = true;
        slideView->setPos(g.levelSelected, kSlideMs);
        groupMenu->isVisible = true;
        rt().scenes().showOverlay("scripts.credit", {.isModal = true});
    } else {
        g.timer.add(rt().timers().performWithDelay(scope(), 200, [this] { mainPanelIn(); }));
    }
    cameraListener_ = rt().addEventListener(cameraScope_, "enterFrame", [this](engine::Event&) {
        cameraStep();
        return false;
    });
    startWanders();
    askUnread();
}

void MenuScene::hide(const std::string& phase) {
    if (phase == "will") cameraScope_.end();
    GameScene::hide(phase);
}

bool MenuScene::backPressed(engine::Event&) {
    if (isLeaving || global().isShowPopup) return true;
    if (groupSettings->isVisible) {
        auto e = pressWithoutFinger();
        btnBack->touch(e);
    } else if (groupMenu->isVisible) {
        Function::Exit();
    }
    return true;
}

void MenuScene::showOverlay() {
    rememberedPanel = groupSettings->isVisible ? groupSettings : groupMenu;
    rememberedPanel->isVisible = false;
}

void MenuScene::hideOverlay() {
    refreshCards();
    if (rememberedPanel == groupMenu) {
        mainPanelIn([this] { askUnread(); });
    } else if (rememberedPanel) {
        rememberedPanel->isVisible = true;
    }
    if (creditsOnEntry) {
        creditsOnEntry = false;
        Function::playMusic(global().audio["main"]);
    }
}

void MenuScene::askUnread() {
    libActivity::countCommentNotRead(
        scope().wrap([this](int count) { setNotification(engine::Value(static_cast<double>(count))); }));
}

void MenuScene::setNotification(const std::optional<engine::Value>& count) {
    if (!count || !notificationNum) return;
    const double* n = std::get_if<double>(&*count);
    if (n && *n > 0) {
        notificationNum->setText(*n > 99 ? std::string("99+") : libBmf::numberText(std::floor(*n)));
        groupNotification->alpha = 1;
    } else {
        notificationNum->setText(std::string());
        groupNotification->alpha = 0;
    }
}

void MenuScene::setLanguage() {
    const std::string& lang = global().setting.language;
    if (language == lang) return;
    language = lang;
    if (title) title->setText(language::get("titlegame"));
    for (auto& card : levels) {
        if (card.isFirstFrame) {
            card.button->setText(language::get("txt_preamble"));
        } else if (card.isLastFrame) {
            card.button->setText(language::get("txt_comingsoon"));
        } else if (const auto* row = levelData::row(card.id)) {
            card.button->setText(std::to_string(card.id) + ". " +
                                 (lang == "en" ? row->name.en : row->name.vi));
            if (card.info.labelLevel) card.info.labelLevel->setText(language::get("txt_level") + ":");
            if (card.info.labelStar) card.info.labelStar->setText(language::get("txt_stars") + ":");
        }
    }
    btnLanguage->setText(language::get("language_name"));
    btnReset->setText(language::get("txt_resetdata"));
    btnAbout->setText(language::get("txt_about"));
    setSoundLabels();
}

// Cards take whether they are open from the progress list: levels opened meanwhile show at once.
void MenuScene::refreshCards() {
    auto& g = global();
    for (auto& card : levels) {
        if (card.id <= 0) continue;
        bool open = false;
        if (g.levelData)
            for (const auto& p : *g.levelData)
                if (p.id == card.id) open = p.isActive;
        card.isActive = open;
        card.setLock(!open);
    }
}

// ---- The main panel -------------------------------------------------------------------------------

libUI::ButtonPtr MenuScene::cornerButton(const std::string& name, const std::string& image, double x,
                                         double y, double w, double h) {
    auto& sc = screen();
    return wire(libUI::newIconButton({.name = name,
                                      .image = image,
                                      .x = x,
                                      .y = y,
                                      .widthImage = w,
                                      .heightImage = h,
                                      .xScale = sc.dxScale,
                                      .yScale = sc.dyScale}));
}

libUI::ButtonPtr MenuScene::wire(libUI::ButtonPtr b) {
    libUI::UIButton* raw = b.get(); // the handler lives on the button itself
    b->onEvent = [this, raw](engine::Event& e) { return press(*raw, e); };
    return b;
}

void MenuScene::buildMainPanel() {
    auto& sc = screen();
    groupMenu = std::make_shared<engine::Group>();
    groupMenu->name = "menu";
    groupMenu->isVisible = false;
    view()->insert(groupMenu);

    groupTitle = std::make_shared<engine::Group>();
    groupTitle->x = sc.CX, groupTitle->y = kTitleRestY * sc.dyScale;
    groupTitle->xScale = sc.dxScale, groupTitle->yScale = sc.dyScale;
    groupTitle->insert(std::make_shared<engine::Image>("images/frame_title3.png", 413, 113));
    title = libBmf::newText(
        {.text = "", .font = "UVN ButLong2", .fontSize = 70, .base = 0, .space = 25, .parent = groupTitle});
    if (title) title->setPosition(0, -6);
    groupNav = std::make_shared<engine::Group>();
    groupNav->y = 38;
    groupTitle->insert(groupNav);
    groupMenu->insert(groupTitle);

    slideView = libUI::newSlideView({.width = sc.W,
                                     .height = sc.H,
                                     .widthScroll = sc.W * 0.5,
                                     .distanceLimit = sc.W * 0.5,
                                     .onChange = [this](const libUI::SlideChange& e) { onChange(e); }});
    slideView->x = sc.CX, slideView->y = sc.CY;
    groupMenu->insert(slideView);

    groupInfo = std::make_shared<engine::Group>();
    groupInfo->x = sc.CX, groupInfo->y = sc.H - kInfoRestDy * sc.dyScale;
    groupInfo->xScale = sc.dxScale, groupInfo->yScale = sc.dyScale;
    groupInfo->insert(std::make_shared<engine::Image>("images/frame2.png", 384, 125));
    auto arrow = [this](const std::string& name, double x, double flip) {
        auto b = libUI::newIconButton({.name = name,
                                       .image = "images/button/btn_prev.png",
                                       .x = x,
                                       .size = 100,
                                       .widthImage = 44,
                                       .heightImage = 65,
                                       .xScale = flip,
                                       .subsideScale = -0.07,
                                       .subsideTime = 50});
        wire(b);
        groupInfo->insert(b);
        return b;
    };
    btnPrev = arrow("prev", -300, 1);
    btnNext = arrow("next", 300, -1);
    groupMenu->insert(groupInfo);

    int n = static_cast<int>(levelData::count()) + 2;
    for (int i = 1; i <= n; ++i) {
        auto dot = std::make_shared<engine::Image>("images/dot1.png", 7, 7);
        dot->x = 15 * (i - (n * 0.5 + 0.5));
        groupNav->insert(dot);
        dots.push_back(dot);
    }
    navSelected = std::make_shared<engine::Image>("images/dot2.png", 7, 7);
    groupNav->insert(navSelected);
    for (int i = 1; i <= n; ++i)
        buildCard(i, n);
    std::vector<engine::ObjectPtr> pages;
    for (auto& c : levels)
        pages.push_back(c.button);
    slideView->addObject(pages);

    btnSetting =
        cornerButton("setting", "images/button/btn_setting.png", sc.W - 60 * sc.dxScale, 60 * sc.dyScale);
    btnActivity =
        cornerButton("activity", "images/button/btn_activity.png", sc.W - 160 * sc.dxScale, 60 * sc.dyScale);
    btnFacebook = cornerButton("facebook", "images/button/btn_fb.png", 60 * sc.dxScale, 60 * sc.dyScale);
    for (const auto& b : {btnSetting, btnActivity, btnFacebook})
        groupMenu->insert(b);
    groupNotification = std::make_shared<engine::Group>();
    groupNotification->x = 32, groupNotification->y = -32;
    groupNotification->insert(std::make_shared<engine::Image>("activity/images/bade.png", 45, 45));
    notificationNum = libBmf::newText({.text = "99+",
                                       .font = "Arial",
                                       .fontSize = 42,
                                       .base = 3,
                                       .space = 13,
                                       .parent = groupNotification});
    if (notificationNum) notificationNum->setPosition(0, 1);
    groupNotification->alpha = 0;
    btnActivity->insert(groupNotification);
}

void MenuScene::buildCard(int i, int n) {
    auto& sc = screen();
    MenuCard card;
    card.index = i;
    card.isFirstFrame = i == 1;
    card.isLastFrame = i == n;
    card.button = libUI::newButton({.shape = "rect",
                                    .fillColor = engine::Color{0, 0, 0, 1},
                                    .width = 500,
                                    .height = 370,
                                    .image = "images/frame1.png",
                                    .widthImage = 536,
                                    .heightImage = 403,
                                    .text = "",
                                    .font = "UVN DaLat",
                                    .fontSize = 100,
                                    .base = 2,
                                    .space = 12,
                                    .textOffsetY = 155,
                                    .name = "level",
                                    .xScale = sc.dxScale,
                                    .yScale = sc.dyScale,
                                    .onEvent = placeholder(),
                                    .subsideScale = -0.05,
                                    .subsideTime = 50.0});
    wire(card.button);
    card.button->fields.set("index", double(i));
    std::string shot = card.isFirstFrame  ? "images/screen_shoot_first.jpg"
                       : card.isLastFrame ? "images/screen_shoot_last.jpg"
                                          : "images/maps/" + std::to_string(i - 1) + "/screen_shoot.jpg";
    card.screenShoot = std::make_shared<engine::Image>(shot, 500, 290);
    card.screenShoot->y = -35;
    card.button->insert(card.screenShoot);
    if (card.button->image) card.button->image->toFront();
    if (card.button->text) card.button->text->toFront();
    if (!card.isFirstFrame && !card.isLastFrame) {
        card.id = i - 1;
        auto& g = global();
        const LevelProgress* progress = nullptr;
        if (g.levelData)
            for (const auto& p : *g.levelData)
                if (p.id == card.id) progress = &p;
        card.isActive = progress && progress->isActive;
        if (!card.isActive) card.setLock(true);
        auto& info = card.info;
        info.group = std::make_shared<engine::Group>();
        info.group->alpha = 0;
        groupInfo->insert(info.group);
        info.labelLevel = infoText(info.group, -110, -22, "left");
        info.textLevel = infoText(info.group, 80, -22, "right");
        if (info.textLevel) info.textLevel->setText(double(card.id));
        info.labelStar = infoText(info.group, -110, 22, "left");
        info.textStar = infoText(info.group, 80, 22, "right");
        if (info.textStar) info.textStar->setText(double(progress ? progress->star : 0));
        info.textX = infoText(info.group, 95, 22, "center");
        if (info.textX) info.textX->setText(std::string("x"));
        info.iconStar = std::make_shared<engine::Image>("images/star1.png", 45, 42);
        info.iconStar->x = 127, info.iconStar->y = 20;
        info.group->insert(info.iconStar);
    }
    levels.push_back(std::move(card));
}

void MenuScene::onChange(const libUI::SlideChange& e) {
    if (!e.pos || slideView->prevPos == e.pos) return;
    if (e.isTouch.value_or(false)) Function::playClick();
    int pos = *e.pos;
    if (pos < 1 || pos > int(levels.size())) return;
    const auto& card = levels[pos - 1];
    if (card.id > 0) {
        for (auto& c : levels)
            if (c.info.group) c.info.group->alpha = 0;
        card.info.group->alpha = 1;
        groupInfo->alpha = 1;
    }
    if (card.isFirstFrame || card.isLastFrame) groupInfo->alpha = 0;
    if (navSelected && pos <= int(dots.size())) navSelected->x = dots[pos - 1]->x;
}

// ---- The button handler ---------------------------------------------------------------------------

bool MenuScene::press(libUI::UIButton& b, engine::Event& e) {
    // Leaving is final, and nothing takes a touch while the panels change.
    if (isLeaving || !inputOpen_) return true;
    if (e.phase == "moved" && std::abs(e.x - e.xStart) > kHandOverPx) {
        b.clearFocus();
        slideView->setFocus(e);
        return true;
    }
    if (e.phase != "ended") return true;
    Function::playClick();
    action(b);
    return true;
}

void MenuScene::action(libUI::UIButton& b) {
    const std::string& name = b.name;
    if (name == "prev" || name == "next") {
        slideView->move(name);
    } else if (name == "level") {
        int index = static_cast<int>(b.fields.getNumber("index"));
        if (index >= 1 && index <= int(levels.size())) pressCard(levels[index - 1]);
    } else if (name == "setting") {
        panelChange([this](std::function<void()> done) { mainPanelOut([this, done] { settingsIn(done); }); });
    } else if (name == "activity") {
        panelChange([this](std::function<void()> done) {
            mainPanelOut([done] {
                done();
                rt().scenes().showOverlay("activity.activity", {.isModal = true});
            });
        });
    } else if (name == "facebook") {
        openLink(pageLink());
    } else {
        settingsAction(name);
    }
}

void MenuScene::pressCard(const MenuCard& card) {
    auto& g = global();
    if (card.isLastFrame) {
        if (state().device.Platform_Name == "Android") openLink(storeLink());
        return;
    }
    if (card.isFirstFrame) {
        isLeaving = true;
        g.levelSelected = 1;
        g.timer.add(libAudio::decreaseVolume(1, 0.3, [] { libAudio::stopAudio(1); }));
        engine::screenEffects(rt()).fadeOut(scope(),
                                            [] { rt().scenes().gotoScene("scripts.chapter_preamble"); });
        return;
    }
    const auto* row = levelData::row(card.id);
    if (!card.isActive || !row) return;
    isLeaving = true;
    g.levelSelected = card.index;
    g.Level = card.id;
    engine::Record params{{"isView", true},
                          {"isNotLoadAudio", true},
                          {"sceneName", "scripts." + row->chapter},
                          {"indexChapter", double(row->indexChapterStart)}};
    engine::screenEffects(rt()).fadeOut(scope(),
                                        [params] { rt().scenes().gotoScene("scripts.reload", params); });
}

void MenuScene::panelChange(std::function<void(std::function<void()>)> change) {
    global().isShowPopup = true;
    setPanelsEnabled(false);
    global().timer.add(rt().timers().performWithDelay(scope(), 20, [this, change] {
        change([this] {
            global().isShowPopup = false;
            setPanelsEnabled(true);
        });
    }));
}

void MenuScene::setPanelsEnabled(bool on) {
    inputOpen_ = on;
    if (slideView && slideView->bg) slideView->bg->isHitTestable = on;
}

// ---- Panel in and out -----------------------------------------------------------------------------

void MenuScene::mainPanelIn(std::function<void()> done) {
    auto& sc = screen();
    auto& tw = rt().tweens();
    slideView->setPos(global().levelSelected, kSlideMs);
    engine::TweenOptions slide{.time = kSlideMs, .easing = engine::easing::outQuad, .tag = "tran1"};
    auto go = [&](const engine::ObjectPtr& o, Prop p, double from, double to,
                  std::function<void()> end = {}) {
        o->setProp(p, from);
        auto opt = slide;
        opt.to = {{p, to}};
        if (end) opt.onComplete = [end](engine::DisplayObject&) { end(); };
        tw.to(scope(), o, std::move(opt));
    };
    for (auto& c : levels) {
        double rest = c.button->fields.getNumber("dx");
        go(c.button, Prop::X, rest + sc.W * 0.5 + 250, rest);
    }
    go(groupTitle, Prop::Y, kTitleRestY * sc.dyScale - 180, kTitleRestY * sc.dyScale);
    go(groupInfo, Prop::Y, sc.H - kInfoRestDy * sc.dyScale + 180, sc.H - kInfoRestDy * sc.dyScale);
    go(btnSetting, Prop::X, sc.W + 150, btnSetting->dx());
    go(btnActivity, Prop::X, sc.W + 150, btnActivity->dx());
    go(btnFacebook, Prop::X, -150, btnFacebook->dx(), std::move(done));
    groupMenu->isVisible = true;
}

void MenuScene::mainPanelOut(std::function<void()> done) {
    auto& sc = screen();
    auto& tw = rt().tweens();
    auto& g = global();
    g.levelSelected = slideView->getPos().value_or(g.levelSelected);
    slideView->setPos(1, kSlideMs);
    engine::TweenOptions slide{.time = kSlideMs, .easing = engine::easing::outQuad, .tag = "tran1"};
    auto go = [&](const engine::ObjectPtr& o, Prop p, double to, std::function<void()> end = {}) {
        auto opt = slide;
        opt.to = {{p, to}};
        if (end) opt.onComplete = [end](engine::DisplayObject&) { end(); };
        tw.to(scope(), o, std::move(opt));
    };
    for (auto& c : levels)
        go(c.button, Prop::X, c.button->fields.getNumber("dx") + sc.W * 0.5 + 250);
    go(groupTitle, Prop::Y, kTitleRestY * sc.dyScale - 180);
    go(groupInfo, Prop::Y, sc.H - kInfoRestDy * sc.dyScale + 180);
    go(btnSetting, Prop::X, sc.W + 150);
    go(btnActivity, Prop::X, sc.W + 150);
    go(btnFacebook, Prop::X, -150, [this, done] {
        groupMenu->isVisible = false;
        if (done) done();
    });
}

} // namespace game

namespace game {

std::unique_ptr<engine::Scene> makeMenuScene() {
    return std::make_unique<MenuScene>();
}

} // namespace game
