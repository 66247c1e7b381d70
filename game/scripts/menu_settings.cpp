// The menu's settings panel: music, sound, language, the reset of the game's data and the credits,
// and the back button to the main panel. Every change is written to the settings file at once.
#include "activity/libActivity.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Control.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/menu.h"

namespace game {
namespace {

using engine::Prop;
// settingsIn starts its slides from these two places and settingsOut ends at them, so the panel
// leaves the way it came. Both are on the negative side, above and to the left of the screen.
constexpr double kSlideMs = 300, kOffTop = -150, kOffLeft = -150;

} // namespace

// The group is built hidden and every wide button starts with empty text. Music and sound get
// their labels in setSoundLabels, so that has to run before the panel is first shown.
void MenuScene::buildSettings() {
    auto& sc = screen();
    groupSettings = std::make_shared<engine::Group>();
    groupSettings->name = "setting";
    groupSettings->isVisible = false;
    view()->insert(groupSettings);
    libUI::ButtonOptions wide{.background = "images/frame_title1.png",
                              .width = 476,
                              .height = 104,
                              .font = "UVN ThangVu",
                              .fontSize = 65,
                              .base = 0,
                              .space = 18,
                              .x = sc.CX,
                              .xScale = sc.dxScale,
                              .yScale = sc.dyScale,
                              .onEvent = [](engine::Event&) { return true; },
                              .subsideScale = -0.03,
                              .subsideTime = 20.0};
    // Each button copies the shared options and changes only its name, height and texts, so an
    // edit to "wide" reaches all five. The offsets are 130 apart and a button is 104 high, which
    // leaves a gap of 26 between neighbours, all multiplied by dyScale.
    auto two = [&](const std::string& name, double dy) {
        auto o = wide;
        o.name = name;
        o.y = sc.CY + dy * sc.dyScale;
        o.text1 = "", o.text2 = "";
        auto b = libUI::newButtonTwoText(o);
        wire(b);
        groupSettings->insert(b);
        return b;
    };
    auto one = [&](const std::string& name, double dy) {
        auto o = wide;
        o.name = name;
        o.y = sc.CY + dy * sc.dyScale;
        o.text = "";
        auto b = wire(libUI::newButton(o));
        groupSettings->insert(b);
        return b;
    };
    btnMusic = two("music", -260);
    btnSound = two("sound", -130);
    btnLanguage = one("language", 0);
    btnReset = one("reset_data", 130);
    btnAbout = one("about", 260);
    btnBack = cornerButton("back", "images/button/btn_back.png", 60 * sc.dxScale, 60 * sc.dyScale);
    groupSettings->insert(btnBack);
}

void MenuScene::setSoundLabels() {
    auto& s = global().setting;
    // The labels can be asked for before buildSettings has made the buttons; the call then does
    // nothing.
    if (!btnMusic || !btnSound) return;
    btnMusic->setText(language::get("txt_musicon"), language::get("txt_musicoff"));
    btnSound->setText(language::get("txt_soundon"), language::get("txt_soundoff"));
    // Index 1 shows the first text given to setText and 2 the second. With isMusic false the index
    // is 2, so the button reads "txt_musicoff": the label tells the present state, not what a
    // press would do.
    btnMusic->setTextAtIndex(s.isMusic ? 1 : 2);
    btnSound->setTextAtIndex(s.isSound ? 1 : 2);
}

std::vector<libUI::ButtonPtr> MenuScene::wideButtons() const {
    return {btnMusic, btnSound, btnLanguage, btnReset, btnAbout};
}

// Every button is first put outside the screen and then slid to its resting place. That place
// comes from dy() and dx(), read after y and x have been overwritten, so it must not be taken from
// y or x themselves.
void MenuScene::settingsIn(std::function<void()> done) {
    auto& tw = rt().tweens();
    for (const auto& b : wideButtons()) {
        libUI::UIButton& btn = *b;
        btn.y = kOffTop;
        tw.to(scope(), b,
              {.to = {{Prop::Y, btn.dy()}},
               .time = kSlideMs,
               .easing = engine::easing::outQuad,
               .tag = "tran1"});
    }
    btnBack->x = kOffLeft;
    // All six slides start together and last 300 ms, so the back button's end stands for the whole
    // panel and "done" is called once.
    tw.to(scope(), btnBack,
          {.to = {{Prop::X, btnBack->dx()}},
           .time = kSlideMs,
           .easing = engine::easing::outQuad,
           .tag = "tran1",
           .onComplete = [done](engine::DisplayObject&) {
               if (done) done();
           }});
    // Shown only after the buttons have been moved out, so they are not seen for a frame at their
    // resting places.
    groupSettings->isVisible = true;
}

void MenuScene::settingsOut(std::function<void()> done) {
    auto& tw = rt().tweens();
    for (const auto& b : wideButtons())
        tw.to(scope(), b,
              {.to = {{Prop::Y, kOffTop}},
               .time = kSlideMs,
               .easing = engine::easing::outQuad,
               .tag = "tran1"});
    // The back button again carries the end of the whole slide.
    tw.to(scope(), btnBack,
          {.to = {{Prop::X, kOffLeft}},
           .time = kSlideMs,
           .easing = engine::easing::outQuad,
           .tag = "tran1",
           .onComplete = [this, done](engine::DisplayObject&) {
               // The group is hidden before "done" runs, so whatever follows starts with this
               // panel already gone.
               groupSettings->isVisible = false;
               if (done) done();
           }});
}

// The names are those given in buildSettings; a name without a branch here does nothing.
void MenuScene::settingsAction(const std::string& name) {
    auto& g = global();
    auto& s = g.setting;
    if (name == "back") {
        // The two slides are chained: the main panel comes in only when the settings are out, and
        // panelChange's own "done" is handed on to it, so the change counts as finished after the
        // second slide.
        panelChange([this](std::function<void()> done) { settingsOut([this, done] { mainPanelIn(done); }); });
    } else if (name == "music") {
        // The flag is flipped and saved first, and the music then follows the new value.
        s.isMusic = !s.isMusic;
        Function::saveDataSetting();
        if (s.isMusic)
            Function::playMusic(g.audio["main"]);
        else
            libAudio::stopAudio(1);
        setSoundLabels();
    } else if (name == "sound") {
        s.isSound = !s.isSound;
        Function::saveDataSetting();
        setSoundLabels();
    } else if (name == "language") {
        // Anything other than "en" turns into "en", so an unknown stored value also lands on a
        // language the panel offers.
        s.language = s.language == "en" ? "vi" : "en";
        Function::saveDataSetting();
        setLanguage();
    } else if (name == "reset_data") {
        // The cancel action is given (and empty), so the back key on the box never resets.
        Control::showMessage(language::get("txt_warning"), language::get("reset_data"), 2, true, true,
                             scope().wrap([this] { resetData(); }), [] {});
    } else if (name == "about") {
        rt().scenes().showOverlay("scripts.credit", {.isModal = true});
    }
}

// The new state is put in place as a whole before it is saved, and the screen is brought up to
// date last. Saving earlier would run on the old progress.
void MenuScene::resetData() {
    auto& g = global();
    libActivity::clearUser();
    g.levelData = Function::dataLevelDefault();
    g.setSettingDefault();
    g.setDataDefault();
    Function::save_data_state();
    // The defaults may differ from the language and switches on screen, so texts and labels are
    // set again from the new settings.
    setLanguage();
    setSoundLabels();
    refreshCards();
    // The info panel's stars follow the new progress list too.
    for (auto& card : levels)
        if (card.info.textStar) card.info.textStar->setText(0.0);
}

} // namespace game
