// The focus cursor over a row of buttons: stepping, wrapping, its sounds, the auto-hide and the press
// effect.
#include "libraries/libUI/libUI.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// A mixer that plays nothing and writes down which file each play started.
struct RecordingMixer : MixerBackend {
    struct Data : SoundData {
        std::string path;
    };
    std::shared_ptr<std::vector<std::string>> played = std::make_shared<std::vector<std::string>>();
    bool audible() const override { return false; }
    std::shared_ptr<SoundData> load(const std::string& path, std::string&) override {
        auto d = std::make_shared<Data>();
        d->path = path.substr(path.rfind('/') + 1);
        d->lengthMs = 50;
        return d;
    }
    bool start(int, SoundData& s, int) override {
        played->push_back(static_cast<Data&>(s).path);
        return true;
    }
    void halt(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void setVolume(int, double) override {}
    bool finished(int) override { return true; }
};

struct CursorTest : testing_support::WidgetTest {
    std::shared_ptr<std::vector<std::string>> played;
    std::vector<libUI::ButtonWidgetPtr> buttons;
    libUI::CursorPtr cursor;

    CursorTest() {
        auto mixer = std::make_unique<RecordingMixer>();
        played = mixer->played;
        rt.service<Audio>().useBackend(std::move(mixer));
        const char* names[] = {"play", "options", "quit"};
        for (int i = 0; i < 3; ++i) {
            auto b = libUI::newButtonWidget(
                {.width = 100, .height = 50, .x = 200.0 + 200 * i, .y = 300, .name = names[i]});
            rt.stage()->insert(b);
            buttons.push_back(b);
        }
        cursor =
            libUI::newCursor({.imgCursor = "images/cursor.png",
                              .imgRound = "images/round.png",
                              .audioSelect = std::string("audio/mp3/effect/item.mp3"),
                              .audioClick = rt.service<Audio>().loadSound("audio/mp3/effect/click.mp3")});
        rt.stage()->insert(cursor);
        cursor->setArrayButton({buttons.begin(), buttons.end()});
        cursor->setIndexButtonDefault(1);
    }
    // The pointer's tip as it rests on button i (1-based): the button's lower-right corner.
    Point tipOn(int i) const { return {250.0 + 200 * (i - 1), 325}; }
    void expectOn(int i) const {
        EXPECT_EQ(cursor->currentIndex(), i);
        EXPECT_DOUBLE_EQ(cursor->cursor->x, tipOn(i).x);
        EXPECT_DOUBLE_EQ(cursor->cursor->y, tipOn(i).y);
    }
    bool next(bool noWrap = false) {
        bool moved = cursor->setPosCursor(std::string("next"), noWrap);
        rt.advance(200);
        return moved;
    }
};

TEST_F(CursorTest, HiddenCursorShowsWithoutSteppingThenWrapsOrStopsAtTheEnd) {
    EXPECT_FALSE(cursor->isShow);
    EXPECT_EQ(cursor->cursor->alpha, 0);
    EXPECT_TRUE(next());
    expectOn(1);
    EXPECT_TRUE(cursor->isShow);
    EXPECT_DOUBLE_EQ(cursor->cursor->alpha, 1);
    for (int i : {2, 3, 1}) {
        EXPECT_TRUE(next());
        expectOn(i);
    }
    for (int i : {2, 3}) {
        EXPECT_TRUE(next(true));
        expectOn(i);
    }
    EXPECT_EQ(played->size(), 6u);
    for (const auto& p : *played)
        EXPECT_EQ(p, "item.mp3");
    // At the last button with noWrap the pointer stays where it is: the click sound, not the select one.
    EXPECT_TRUE(next(true));
    expectOn(3);
    EXPECT_EQ(played->back(), "click.mp3");
}

TEST_F(CursorTest, HidesFiveSecondsAfterTheLastShowAndComesBackWhereItWas) {
    next();
    next();
    expectOn(2);
    rt.advance(4700);
    EXPECT_TRUE(cursor->isShow);
    rt.advance(200);
    EXPECT_FALSE(cursor->isShow);
    EXPECT_EQ(cursor->cursor->alpha, 0);
    // A hidden cursor does not step: the next call only shows it again on button 2.
    next();
    expectOn(2);
    EXPECT_TRUE(cursor->isShow);
}

TEST_F(CursorTest, SoundsStaySilentWhenTheSettingIsOff) {
    game::global().setting.isSound = false;
    next();
    next();
    EXPECT_TRUE(played->empty());
}

TEST_F(CursorTest, NamedStepMovesOnlyFromTheButtonOfThatName) {
    next(); // shown on "play"
    EXPECT_FALSE(cursor->setIndexButton(std::string("next"), false, std::string("quit")));
    EXPECT_EQ(cursor->currentIndex(), 1);
    EXPECT_TRUE(cursor->setIndexButton(std::string("next"), false, std::string("play")));
    EXPECT_EQ(cursor->currentIndex(), 2);
    EXPECT_EQ(cursor->getIndexButtonByName("quit"), 3);
    EXPECT_EQ(cursor->getIndexButtonByName("help"), std::nullopt);
    EXPECT_TRUE(cursor->setIndexButton(std::string("prev")));
    EXPECT_TRUE(cursor->setIndexButton(std::string("prev")));
    EXPECT_EQ(cursor->currentIndex(), 3); // from the first to the last
}

TEST_F(CursorTest, IndexesWithoutAButtonAreIgnoredAndClearForgetsEverything) {
    cursor->setIndexButtonDefault(7);
    cursor->setCurrentIndexButton(0);
    EXPECT_EQ(cursor->currentIndex(), 1);
    cursor->setCurrentIndexButton(3);
    EXPECT_EQ(cursor->getButtonCurrent(), buttons[2]);
    next();
    cursor->clear();
    EXPECT_FALSE(cursor->isShow);
    EXPECT_EQ(cursor->getButtonCurrent(), nullptr);
    EXPECT_FALSE(cursor->setPosCursor(std::string("next")));
    cursor->showCursor(); // nothing to show on
    EXPECT_FALSE(cursor->isShow);
}

TEST_F(CursorTest, PressEffectGrowsThreeRingsAndReportsOnlyWhenShown) {
    int done = 0;
    cursor->effectPress([&] { ++done; });
    rt.advance(1000);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(cursor->circle[0]->alpha, 0);

    next();
    cursor->effectPress([&] { ++done; });
    for (auto& ring : cursor->circle) {
        EXPECT_DOUBLE_EQ(ring->alpha, 1);
        EXPECT_DOUBLE_EQ(ring->xScale, 0.3);
        EXPECT_DOUBLE_EQ(ring->x, tipOn(1).x);
    }
    rt.advance(260); // ring 1 grown (200 ms), ring 3 still growing (100 + 300 ms)
    EXPECT_NEAR(cursor->circle[0]->xScale, 1.4, 1e-9);
    EXPECT_LT(cursor->circle[2]->xScale, 1.0);
    rt.advance(460); // ring 3 has grown to 1.0 and faded
    EXPECT_EQ(done, 1);
    for (auto& ring : cursor->circle) {
        EXPECT_EQ(ring->alpha, 0);
        EXPECT_NEAR(ring->xScale, 1.0, 1e-9); // back to the rest scale
    }
}

} // namespace
