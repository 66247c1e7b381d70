// The layered background read from a layout and the talking-bird banner.
#include <fstream>

#include <nlohmann/json.hpp>

#include "scripts/class/UI_Game_scenery.h"
#include "support/frame.h"
#include "widget_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Builds parallax layers from JSON layouts and runs the talking-bird banner on the runtime's
// clock. The fixture puts one parent group on the stage, and both the layers and the banner are
// created inside it. Most layouts are written inline so that positions, colours and draw order can
// be checked by number, while the last test loads a real level and compares a picture. The banner
// tests depend on the order of show, advance and hide, because letters, sound and the hidden
// callback all follow the clock.
struct SceneryTest : testing_support::WidgetTest {
    GroupPtr parent = std::make_shared<Group>();
    SceneryTest() { rt.stage()->insert(parent); }
    // Reads a level from the test resources. A missing or malformed file makes json::parse throw,
    // which fails the calling test.
    static json level(int n) {
        std::ifstream in(std::string(TZ_TEST_RES_DIR) + "/data/level" + std::to_string(n) + ".json");
        return json::parse(in);
    }
};

TEST_F(SceneryTest, SevenLayersOfALevelStartWhereTheirShareOfTheWidthPutsThemAndMoveByTheirRatios) {
    // Both forms of a layer are used here: a plain array of objects, and for parallax4 a block
    // with its own colour and an "objects" list.
    json layout = {
        {"width", 2560},
        {"height", 720},
        {"background",
         {{"parallax1", json::array()},
          {"parallax2", json::array()},
          {"parallax3", json::array()},
          {"parallax4",
           {{"color", "ff0000"},
            {"objects",
             {{{"name", "rect"},
               {"x", 10},
               {"y", 20},
               {"width", 30},
               {"height", 40},
               {"color", "00ff00"}}}}}},
          {"parallax5", json::array()},
          {"parallax6", json::array()},
          {"parallax7", {{{"name", "rect"}, {"x", 5}, {"y", 5}, {"width", 10}, {"height", 10}}}}}}};
    auto layers = UI_Game::newParallaxs(parent, layout);
    ASSERT_EQ(layers.size(), 7u);
    // The map is keyed by layer number from 1, while the parent's children count from 0 at the
    // back, so the highest number is drawn first.
    EXPECT_EQ(parent->at(0), layers[7]); // the back
    EXPECT_EQ(parent->at(6), layers[1]); // the front
    // The starts agree with -(1 - ratio) * 2560 / 2, using the ratios checked below: 0.8 gives
    // -256 for layer 2 and 0.4 gives -768 for layer 6.
    EXPECT_NEAR(layers[2]->x, -256, 1e-9);
    EXPECT_NEAR(layers[6]->x, -768, 1e-9);
    auto wash = layers[7]->at(0);
    // At 1310 wide about x = 640 it spans -15 to 1295, which is 15 past each side of a 1280
    // screen.
    EXPECT_EQ(wash->width(), 1310);
    EXPECT_EQ(wash->x, 640);
    auto rect = layers[4]->at(0);
    EXPECT_EQ(rect->width(), 30);
    EXPECT_EQ(rect->fill.r, 1); // the block's colour over the object's
    // The layers start at different places, so the test compares how far each one moved rather
    // than where it ends.
    std::map<int, double> before;
    for (auto& [n, l] : layers)
        before[n] = l->x;
    for (auto& [n, l] : layers)
        l->move(10, 0);
    // Indexed by layer number, with slot 0 unused. A move of 10 shifts layers 2, 4 and 6 by -8, -6
    // and -4, against the direction given; the odd layers stay put.
    double want[] = {0, 0, -8, 0, -6, 0, -4, 0};
    for (auto& [n, l] : layers)
        EXPECT_NEAR(l->x - before[n], want[n], 1e-9) << n;
    // The vertical ratio differs from the horizontal one: layer 2 takes 0.9 of a vertical move and
    // 0.8 of a sideways one.
    layers[2]->move(0, 10);
    EXPECT_NEAR(layers[2]->y, -9, 1e-9);
}

// Eight digits carry the colour's alpha into a rectangle's fill; a duotone's colours stay opaque.
TEST_F(SceneryTest, EightDigitColoursKeepTheirAlpha) {
    // The last two hex digits are the alpha: 80 is 128 of 255 and 40 is 64 of 255.
    json layout = {{"background",
                    {{"parallax1", {{{"name", "rect"}, {"color", "ff000080"}}}},
                     {"parallax2",
                      {{"color", "00ff0040"},
                       {"objects",
                        {{{"name", "rect"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}},
                         {{"name", "obj1"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}}}}}}}}};
    auto layers = UI_Game::newParallaxs(parent, layout, 1, 1, true);
    EXPECT_NEAR(layers[1]->at(0)->fill.a, 128 / 255.0, 1e-9);
    EXPECT_NEAR(layers[2]->at(0)->fill.a, 64 / 255.0, 1e-9);
    // A name other than "rect" becomes an Image, which takes the block's colour as its duotone
    // instead of a fill.
    auto picture = std::dynamic_pointer_cast<Image>(layers[2]->at(1));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->duotoneDark.a, 1);
    EXPECT_EQ(picture->duotoneDark.g, 1);
}

TEST_F(SceneryTest, OnlyAsManyLayerNumbersAsEntriesAreLookedAt) {
    // Three entries mean that only numbers 1 to 3 are tried: 1 and 2 are found, 3 is absent, and 5
    // lies beyond the count although it exists.
    json layout = {
        {"background",
         {{"parallax1", json::array()}, {"parallax2", json::array()}, {"parallax5", json::array()}}}};
    auto layers = UI_Game::newParallaxs(parent, layout);
    EXPECT_EQ(layers.size(), 2u);
    EXPECT_FALSE(layers.count(5));
    EXPECT_TRUE(UI_Game::newParallaxs(parent, json::object()).empty());
}

TEST_F(SceneryTest, ANameThatIsNoTextIsAMissingPicture) {
    json layout =
        json::parse(R"({"background":{"parallax1":{"objects":[{"name":5,"x":1},{"name":"rect"}]}}})");
    std::map<int, UI_Game::ParallaxLayerPtr> layers;
    ASSERT_NO_THROW(layers = UI_Game::newParallaxs(parent, layout));
    // The bad name doesn't end the reading of the list: the rectangle after it is still created.
    ASSERT_EQ(layers.at(1)->numChildren(), 2u);
    auto picture = std::dynamic_pointer_cast<engine::Image>(layers.at(1)->children()[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->path(), "images/background/.png");
}

struct BannerTest : SceneryTest {
    // The base fixture is constructed first, so rt already exists when this reference is bound.
    Audio& audio = rt.service<Audio>();
    BannerTest() {
        audio.reserveChannels(10);
        for (const char* s : {"fly", "fly2", "typing_keyboard"})
            loadEffect(s);
    }
};

// The checks bracket the typing speed. The first letter appears between 700 and 770 ms and the
// fiftieth between 1660 and 1770, so the 49 gaps take 890 to 1070 ms, about 18 to 22 ms each.
TEST_F(BannerTest, FiftyLettersAreTypedInAboutOnePointSevenSecondsThenTheBirdLeaves) {
    std::string goal(50, 'A');
    auto banner = UI_Game::newGroupBirdTalk(parent, "");
    int hidden = 0;
    banner->show(goal, [&] { ++hidden; });
    ASSERT_EQ(banner->text->letter().size(), 50u);
    rt.advance(700);
    EXPECT_FALSE(banner->text->letter()[0].object->isVisible);
    rt.advance(70); // a frame or two late: each animation starts on the frame after it is made
    EXPECT_TRUE(banner->text->letter()[0].object->isVisible);
    EXPECT_TRUE(audio.isActive(8));
    // Advancing by the difference to rt.now() aims at a fixed time on the clock, so overshoot from
    // earlier steps doesn't add up.
    rt.advance(1660 - rt.now());
    EXPECT_FALSE(banner->text->letter()[49].object->isVisible);
    rt.advance(1770 - rt.now());
    EXPECT_TRUE(banner->text->letter()[49].object->isVisible);
    EXPECT_FALSE(audio.isActive(8)); // the typing loop stops at the last letter
    // isShow drops as soon as the typing is over, long before the banner has faded and the
    // callback runs.
    EXPECT_FALSE(banner->isShow);
    rt.advance(4360 - rt.now());
    EXPECT_EQ(hidden, 0);
    rt.advance(120);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(banner->alpha, 0);
}

TEST_F(BannerTest, ATapSkipsTheTypingAndAGoalWithoutLettersStillEnds) {
    auto banner = UI_Game::newGroupBirdTalk(parent, "FIND THE WAY OUT");
    int hidden = 0;
    // No goal is passed, so the text given when the banner was made is typed.
    banner->show({}, [&] { ++hidden; });
    rt.advance(800);
    ASSERT_TRUE(audio.isActive(8));
    banner->hide(0); // what the level does on a touch
    EXPECT_FALSE(audio.isActive(8));
    rt.advance(800);
    EXPECT_EQ(banner->alpha, 0);
    EXPECT_EQ(hidden, 0); // the show's onHidden belongs to the typing's end
    banner->show("", [&] { ++hidden; });
    rt.advance(3500);
    EXPECT_EQ(hidden, 1);
}

TEST_F(BannerTest, OverTheSevenLayersOfTheFirstLevel) {
    ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
    game::global().setting.language = "en";
    auto layers = UI_Game::newParallaxs(parent, level(1));
    EXPECT_EQ(layers.size(), 7u);
    auto banner = UI_Game::newGroupBirdTalk(parent, "FIND A WAY OUT OF THE CAVE TO COMPLETE THIS LEVEL");
    banner->show();
    // The moment of capture is part of the reference, since the banner is still animating; another
    // delay can give another picture.
    rt.advance(1500);
    auto f = testing_support::captureFrame(rt);
    EXPECT_TRUE(testing_support::matchesReference(f, "banner_over_layers"));
}

} // namespace
