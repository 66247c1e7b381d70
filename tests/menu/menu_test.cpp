// The main menu on the booted game: how it is entered, the carousel and its cards, the badge, the
// back key, the camera and a backdrop that cannot be read.
#include "menu_support.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "libraries/runtime/description.h"
#include "scripts/class/levelData.h"
#include "support/log_capture.h"

namespace {

using menu_test::MenuFixture;

struct MenuTest : ::testing::Test, MenuFixture {
    game::MenuScene& m() { return *menu(); }
    // After the slide-in.
    void settle() { rt().advance(700); }
    libUI::UIButton& card(int i) { return *m().levels[i - 1].button; }
};

engine::Color skyFill(game::MenuScene& m, int layer) {
    return m.groupParallaxs.at(layer)->at(0)->fill;
}

// The sky steps on (colour only: the hazes keep their alpha) however the menu was entered.
TEST_F(MenuTest, TheSkyCyclesOnEveryEntry) {
    const std::vector<std::pair<std::string, std::function<void()>>> entries = {
        {"from the loading scene", [] {}},
        {"through the reloading scene",
         [this] {
             rt().scenes().gotoScene("scripts.reload", {{"sceneName", std::string("scripts.menu")}});
         }},
        {"directly from a level",
         [this] {
             game::global().Level = 1;
             rt().scenes().gotoScene("scripts.playgame");
             ASSERT_TRUE(runUntilScene("scripts.playgame", 1000));
             rt().advance(300);
             rt().scenes().gotoScene("scripts.menu");
         }},
    };
    for (const auto& [what, enter] : entries) {
        enter();
        ASSERT_TRUE(runUntil([&] { return menu() && game::global().isShowScene && rt().now() > 0; }, 4000))
            << what;
        rt().advance(4000);
        auto sky = skyFill(m(), 7), haze = skyFill(m(), 5);
        // Half-way from "00b4e8" towards "d47920": red well up, blue well down.
        EXPECT_GT(sky.r, 0.3) << what;
        EXPECT_LT(sky.b, 0.8) << what;
        EXPECT_NEAR(sky.r, haze.r, 1e-9) << what;
        EXPECT_DOUBLE_EQ(m().groupParallaxs.at(5)->at(0)->alpha, 0.5) << what;
        EXPECT_DOUBLE_EQ(m().groupParallaxs.at(7)->at(0)->alpha, 1) << what;
    }
}

TEST_F(MenuTest, TheCarouselShowsPageOneThenTurnsToTheSelectedCardAsThePanelSlidesIn) {
    game::MenuScene& menu = m();
    EXPECT_EQ(menu.slideView->getPos(), 1);
    EXPECT_DOUBLE_EQ(menu.groupInfo->alpha, 0);
    rt().advance(250);
    EXPECT_EQ(menu.slideView->getPos(), 2);
    EXPECT_TRUE(menu.groupMenu->isVisible);
    settle();
    EXPECT_DOUBLE_EQ(menu.groupInfo->alpha, 1);
    EXPECT_DOUBLE_EQ(menu.levels[1].info.group->alpha, 1);
    EXPECT_EQ(menu.levels.size(), levelData::count() + 2);
}

// A touch that starts on the card in the middle and moves sideways before it is lifted.
TEST_F(MenuTest, ThirtyPixelsSidewaysStillOpenTheCardThirtyOneDrag) {
    std::vector<engine::Record> seen;
    rt().scenes().registerScene("scripts.reload",
                                [&seen] { return std::make_unique<menu_test::Recorder>(&seen); });
    settle();
    touch(640, 300, -31);
    rt().advance(800);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(m().isLeaving);
    settle();
    m().slideView->setPos(2, 0);
    rt().advance(50);
    touch(640, 300, -30);
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }, 1000));
    const auto& p = seen[0];
    EXPECT_TRUE(p.getBool("isView"));
    EXPECT_TRUE(p.getBool("isNotLoadAudio"));
    EXPECT_EQ(p.getString("sceneName"), "scripts.chapter1");
    EXPECT_EQ(p.getNumber("indexChapter"), 1);
    EXPECT_EQ(game::global().Level, 1);
    EXPECT_EQ(game::global().levelSelected, 2);
}

TEST_F(MenuTest, ClicksComeFromArrowsAndPageTurnsNotFromSnapBacks) {
    settle();
    game::MenuScene& menu = m();
    auto next = menu.btnNext->contentBounds();
    EXPECT_TRUE(clicks([&] { tapObject(menu.btnNext); }));
    settle();
    EXPECT_EQ(menu.slideView->getPos(), 3);
    (void)next;
    // A slow short drag on the empty band under the title snaps back, silently.
    EXPECT_FALSE(clicks([&] {
        auto& in = rt().input();
        in.touch("began", 640, 140);
        rt().advance(300);
        in.touch("moved", 600, 140);
        rt().step();
        in.touch("ended", 600, 140);
        rt().step();
    }));
    settle();
    EXPECT_EQ(menu.slideView->getPos(), 3);
    EXPECT_TRUE(clicks([&] { touch(900, 140, -500); }));
    settle();
    EXPECT_EQ(menu.slideView->getPos(), 4);
}

TEST_F(MenuTest, TheInfoPanelHidesOnTheFirstAndLastCards) {
    settle();
    game::MenuScene& menu = m();
    for (auto [page, alpha] : std::vector<std::pair<int, double>>{{1, 0}, {5, 1}, {12, 0}, {11, 1}}) {
        menu.slideView->setPos(page, 0);
        rt().step();
        EXPECT_DOUBLE_EQ(menu.groupInfo->alpha, alpha) << page;
        EXPECT_DOUBLE_EQ(menu.navSelected->x, menu.dots[page - 1]->x) << page;
    }
}

TEST_F(MenuTest, ALockedCardOnlyClicksAndTheFirstCardOpensTheOpeningDirectly) {
    std::vector<engine::Record> seen;
    rt().scenes().registerScene("scripts.reload",
                                [&seen] { return std::make_unique<menu_test::Recorder>(&seen); });
    settle();
    game::MenuScene& menu = m();
    ASSERT_FALSE(menu.levels[5].isActive); // level 5
    EXPECT_TRUE(menu.levels[5].iconLock);
    menu.slideView->setPos(6, 0);
    rt().advance(100);
    EXPECT_TRUE(clicks([&] { touch(640, 300); }));
    rt().advance(800);
    EXPECT_FALSE(menu.isLeaving);
    EXPECT_TRUE(seen.empty());

    menu.slideView->setPos(1, 0);
    rt().advance(100);
    touch(640, 300);
    EXPECT_TRUE(menu.isLeaving);
    EXPECT_EQ(game::global().levelSelected, 1);
    backKey(); // leaving is final
    EXPECT_FALSE(Control::boxMessage()->isVisible);
    ASSERT_TRUE(runUntilScene("scripts.chapter_preamble", 1500));
    EXPECT_TRUE(seen.empty());
}

// The last card's store page and the social button's page, by platform and setting.
TEST(MenuLinks, OpenOnlyWhereAndWhenTheyMayOpen) {
    struct Case {
        std::string platform, store, page;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"Android",
         "https://store.example/",
         "https://social.example/maker",
         {"https://store.example/store/search?q=pub:Brindlewick&c=apps",
          "https://social.example/maker?ref=hl"}},
        {"Linux",
         "https://store.example",
         "https://social.example/p?id=5",
         {"https://social.example/p?id=5&ref=hl"}},
        {"Android", "", "", {}},
        {"Android", "ftp://store.example", "javascript:alert(1)", {}},
    };
    for (const auto& c : cases) {
        MenuFixture f(c.platform, TZ_TEST_RES_DIR, [&](engine::Runtime& rt) {
            rt.service<engine::Settings>().set(setting::StoreUrl, c.store);
            rt.service<engine::Settings>().set(setting::PageUrl, c.page);
        });
        f.rt().advance(700);
        auto& menu = *f.menu();
        menu.slideView->setPos(12, 0);
        f.rt().advance(100);
        EXPECT_TRUE(f.clicks([&] { f.touch(640, 300); })) << c.platform;
        EXPECT_TRUE(f.clicks([&] { f.tapObject(menu.btnFacebook); })) << c.platform;
        EXPECT_EQ(f.rt().service<engine::Device>().openedLinks(), c.opened) << c.platform << " " << c.store;
    }
}

TEST_F(MenuTest, TheBadgeShowsTheUnreadCount) {
    game::MenuScene& menu = m();
    struct Case {
        std::optional<engine::Value> count;
        double alpha;
        std::string text;
    };
    menu.setNotification(engine::Value(5.0));
    const std::vector<Case> cases = {
        {std::nullopt, 1, "5"},         {engine::Value(0.0), 0, ""},
        {engine::Value(99.0), 1, "99"}, {engine::Value(100.0), 1, "99+"},
        {engine::Value(-3.0), 0, ""},   {engine::Value(std::string("7")), 0, ""},
    };
    for (const auto& c : cases) {
        menu.setNotification(c.count);
        EXPECT_DOUBLE_EQ(menu.groupNotification->alpha, c.alpha);
        EXPECT_EQ(menu.notificationNum->text(), c.text);
    }
    // The unread count asked on entry answers 0: hidden.
    EXPECT_EQ(menu.groupNotification->alpha, 0);
}

TEST_F(MenuTest, TheBackKeyByWhatIsShown) {
    settle();
    game::MenuScene& menu = m();
    auto box = Control::boxMessage();
    // The main panel: the quit box.
    backKey();
    rt().advance(400);
    EXPECT_TRUE(box->isShow);
    backKey();
    rt().advance(400);
    EXPECT_FALSE(box->isVisible);
    // During a panel change: nothing; with the settings panel: back to the main panel.
    tapObject(menu.btnSetting);
    rt().advance(100);
    backKey();
    rt().advance(700);
    EXPECT_TRUE(menu.groupSettings->isVisible);
    EXPECT_FALSE(menu.groupMenu->isVisible);
    EXPECT_FALSE(box->isVisible);
    backKey();
    rt().advance(900);
    EXPECT_FALSE(menu.groupSettings->isVisible);
    EXPECT_TRUE(menu.groupMenu->isVisible);
    // With an overlay up, the key goes to the overlay.
    rt().scenes().showOverlay("scripts.credit", {.isModal = true});
    rt().advance(100);
    EXPECT_FALSE(menu.groupMenu->isVisible);
    backKey();
    rt().advance(100);
    EXPECT_EQ(rt().scenes().overlayName(), "");
    EXPECT_FALSE(box->isVisible);
}

// The activity button slides the main panel out and opens the feed overlay over the menu; the back
// key closes it (the feed is offline here: the topics panel stays empty) and the panel comes back.
TEST_F(MenuTest, TheActivityButtonOpensTheFeedOverlayAndTheBackKeyBringsThePanelBack) {
    settle();
    game::MenuScene& menu = m();
    tapObject(menu.btnActivity);
    ASSERT_TRUE(runUntil([&] { return rt().scenes().overlayName() == "activity.activity"; }, 1500));
    EXPECT_FALSE(menu.groupMenu->isVisible);
    rt().advance(600);
    EXPECT_TRUE(game::global().isShowScene);
    EXPECT_TRUE(game::global().isShowOverlay);
    backKey();
    ASSERT_TRUE(runUntil([&] { return rt().scenes().overlayName().empty(); }, 1500));
    EXPECT_FALSE(game::global().isShowOverlay);
    rt().advance(900);
    EXPECT_TRUE(menu.groupMenu->isVisible);
}

// No input during a panel change: a second press in the slides starts nothing.
TEST_F(MenuTest, APanelChangeTakesNoTouch) {
    settle();
    game::MenuScene& menu = m();
    tapObject(menu.btnSetting);
    rt().advance(150);
    tapObject(menu.btnActivity); // still sliding out
    rt().advance(800);
    EXPECT_EQ(rt().scenes().overlayName(), "");
    EXPECT_TRUE(menu.groupSettings->isVisible);
    EXPECT_FALSE(game::global().isShowPopup);
}

TEST_F(MenuTest, TheCameraKeepsTheBirdInsideAndTheWorldPastTheEdges) {
    game::MenuScene& menu = m();
    rt().tweens().cancel("tran1"); // the wanders stop: the test places the bird
    auto& world = *menu.groupGameView;
    auto layer2 = menu.groupParallaxs.at(2), layer6 = menu.groupParallaxs.at(6),
         layer1 = menu.groupParallaxs.at(1);
    struct Case {
        double screenX, screenY, worldX, worldY;
    };
    // The world starts each case at (-640, -200); the bird is put at a place on the screen.
    const std::vector<Case> cases = {
        {1100, 360, -810, -200},                           // 350 px from the right edge at most
        {100, 360, -390, -200},                            // 350 px from the left
        {640, 100, -640, -50},                             // 250 px from the top
        {3000, 360, -1265, -200}, {-2000, 360, -15, -200}, // 15 px past both side edges
        {640, 700, -640, -345},                            // and past the bottom
    };
    for (const auto& c : cases) {
        world.x = -640, world.y = -200;
        menu.bird->x = c.screenX + 640, menu.bird->y = c.screenY + 200;
        double l2x = layer2->x, l2y = layer2->y, l6x = layer6->x, l1x = layer1->x;
        rt().step();
        EXPECT_DOUBLE_EQ(world.x, c.worldX) << c.screenX << "," << c.screenY;
        EXPECT_DOUBLE_EQ(world.y, c.worldY) << c.screenX << "," << c.screenY;
        EXPECT_NEAR(layer2->x - l2x, (world.x + 640) * 0.8, 1e-9);
        EXPECT_NEAR(layer2->y - l2y, (world.y + 200) * 0.9, 1e-9);
        EXPECT_NEAR(layer6->x - l6x, (world.x + 640) * 0.4, 1e-9);
        EXPECT_DOUBLE_EQ(layer1->x, l1x); // the odd layers stay on the screen
    }
}

TEST_F(MenuTest, TerrainIsDrawnInFrontOfTheAnimals) {
    game::MenuScene& menu = m();
    ASSERT_EQ(menu.boots.size(), 4u);
    ASSERT_FALSE(menu.objects.empty());
    auto& world = *menu.groupGameView;
    EXPECT_EQ(world.indexOf(menu.groupPhysics.get()), 0);
    for (const auto& o : menu.objects)
        EXPECT_GT(world.indexOf(o.get()), 0);
    // The two fliers keep the air, the cat and the snake the ground line.
    EXPECT_TRUE(menu.boots[0].overhead && menu.boots[1].overhead);
    EXPECT_FALSE(menu.boots[2].overhead || menu.boots[3].overhead);
    for (int i : {2, 3}) {
        const auto& p = menu.boots[i];
        EXPECT_DOUBLE_EQ(p.sprite->y, menu.H - 80 - p.heightShape * 0.5 - p.yShape);
    }
}

// A resource folder like the build's, with data/menu.json missing or broken.
struct BrokenBackdrop {
    testing_support::TempFolder res;
    explicit BrokenBackdrop(const char* content) {
        namespace fs = std::filesystem;
        for (const auto& e : fs::directory_iterator(TZ_TEST_RES_DIR))
            if (e.path().filename() != "data")
                fs::create_directory_symlink(e.path(), res.file(e.path().filename()));
        fs::create_directories(res.file("data"));
        for (const auto& e : fs::directory_iterator(std::string(TZ_TEST_RES_DIR) + "/data"))
            if (e.path().filename() != "menu.json")
                fs::create_symlink(e.path(), res.file("data/" + e.path().filename().string()));
        if (content) std::ofstream(res.file("data/menu.json")) << content;
    }
};

TEST(MenuBackdrop, MissingOrBrokenGivesThePanelsOverAPlainSky) {
    for (const char* content : {static_cast<const char*>(nullptr), "{\"width\": 2560, ", "[1, 2]"}) {
        BrokenBackdrop res(content);
        testing_support::LogCapture log;
        MenuFixture f("Linux", res.res.path());
        ASSERT_TRUE(f.menu()) << (content ? content : "missing");
        f.rt().advance(700);
        auto& menu = *f.menu();
        EXPECT_TRUE(menu.groupMenu->isVisible);
        EXPECT_TRUE(menu.groupParallaxs.empty());
        EXPECT_FALSE(menu.bird);
        EXPECT_EQ(
            std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("data/menu.json") != std::string::npos; }),
            1);
        f.rt().advance(1000); // the camera and the sky have nothing to move
    }
}

} // namespace

namespace {

// The cards follow the progress list as the save functions read it: padded with the default
// records, cut to the level table, wrong types taking the defaults.
TEST(MenuProgress, ShortLongOrMistypedListsGiveSensibleCards) {
    struct Case {
        const char* file;
        std::vector<int> open, stars; // levels 1..10
    };
    const std::vector<Case> cases = {
        {R"([{"id":1,"isActive":true,"star":2,"score":10},{"id":2,"isActive":true,"star":1,"score":5}])",
         {1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
         {2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {R"([{"id":1,"isActive":true,"star":3},{"id":2,"isActive":true},{"id":3,"isActive":true},
             {"id":4,"isActive":true},{"id":5},{"id":6},{"id":7},{"id":8},{"id":9},{"id":10},{"id":11,"isActive":true}])",
         {1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
         {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {R"([{"id":1,"isActive":"yes","star":"three"},{"id":2,"isActive":true,"star":9}])",
         {1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
         {0, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        MenuFixture f("Linux", TZ_TEST_RES_DIR, [&c](engine::Runtime& rt) {
            std::ofstream(rt.config().documentsDir + "/data_level.sys") << c.file;
        });
        auto* menu = f.menu();
        ASSERT_TRUE(menu) << c.file;
        for (int level = 1; level <= 10; ++level) {
            const auto& card = menu->levels[level];
            EXPECT_EQ(card.isActive, bool(c.open[level - 1])) << c.file << " level " << level;
            EXPECT_EQ(bool(card.iconLock), !c.open[level - 1]) << c.file << " level " << level;
            EXPECT_EQ(card.info.textStar->text(), std::to_string(c.stars[level - 1]))
                << c.file << " level " << level;
        }
    }
}

} // namespace
