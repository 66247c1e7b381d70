// System-font texts with shadows and outlines, and moving an object by its fingers.
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::Text;

std::set<std::pair<double, double>> offsetsOf(const engine::Group& copies) {
    std::set<std::pair<double, double>> out;
    for (const auto& c : copies.children())
        out.insert({c->x, c->y});
    return out;
}

void expectAllShow(const engine::Group& copies, const std::string& text) {
    for (const auto& c : copies.children())
        EXPECT_EQ(std::static_pointer_cast<Text>(c)->text(), text);
}

TEST(SystemFontTexts, AnOutlineIsACopyAtEveryOffsetUnderTheMainText) {
    engine::Runtime rt{gameConfig()};
    auto t = libFunction::newStrokeText({{.text = "Tarrik", .fontSize = 30}, 2});
    ASSERT_EQ(t->copies->numChildren(), 25u);
    EXPECT_EQ(t->at(t->numChildren() - 1), t->mainText); // on top
    EXPECT_TRUE(offsetsOf(*t->copies).count({-2, 2}));
    EXPECT_EQ(t->copies->at(0)->fill.a, 1);
    EXPECT_EQ(t->copies->at(0)->fill.r, 0);
    t->setStrokeColor(1, 0);
    EXPECT_EQ(t->copies->at(3)->fill.r, 1);
    EXPECT_EQ(t->copies->at(3)->fill.b, 0);
    t->setAnchorText(0, 1);
    t->setText("Dide");
    t->setStroke(1);
    ASSERT_EQ(t->copies->numChildren(), 9u);
    expectAllShow(*t->copies, "Dide");
    EXPECT_EQ(t->mainText->text(), "Dide");
    // The rebuilt copies keep the colour and the anchor given before.
    EXPECT_EQ(t->copies->at(8)->fill.r, 1);
    EXPECT_EQ(t->copies->at(8)->anchorY, 1);
    EXPECT_EQ(t->at(t->numChildren() - 1), t->mainText);
    EXPECT_EQ(t->mainText->fill.r, 1); // white
}

TEST(SystemFontTexts, BlockShadowsGoTowardsTheirSide) {
    engine::Runtime rt{gameConfig()};
    using Offsets = std::set<std::pair<double, double>>;
    struct Case {
        const char* pos;
        Offsets want;
    };
    const Case cases[] = {
        {"topleft", {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}}},
        {"topcenter", {{0, -1}, {0, 0}}},
        {"centerright", {{0, 0}, {1, 0}}},
        {"bottomright", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"middle", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
    };
    for (const auto& c : cases) {
        auto t = libFunction::newEmbossedText({{.text = "Wampi", .font = Text::kSystemFontBold}, -1, c.pos});
        EXPECT_EQ(offsetsOf(*t->copies), c.want) << c.pos;
    }
    auto t = libFunction::newEmbossedText({{.text = "Wampi", .width = 200, .align = "left"}});
    EXPECT_EQ(t->copies->numChildren(), 16u); // distance 3 towards the bottom right
    EXPECT_EQ(t->mainText->align(), engine::TextAlign::Left);
    EXPECT_EQ(t->mainText->wrapWidth(), 200);
    t->setText("Cobi");
    t->setEmbossed(2, "bottomcenter");
    EXPECT_EQ(offsetsOf(*t->copies), (Offsets{{0, 0}, {0, 1}, {0, 2}}));
    expectAllShow(*t->copies, "Cobi");
}

TEST(SystemFontTexts, OneShadowOffsetToTheRightAndDown) {
    engine::Runtime rt{gameConfig()};
    auto t = libFunction::newEmbossedText2("Kore", Text::kSystemFont, 24, 3);
    ASSERT_EQ(t->numChildren(), 2u);
    EXPECT_EQ(t->at(0), t->shadow);
    EXPECT_EQ(t->shadow->x, 3);
    EXPECT_EQ(t->shadow->y, 3);
    EXPECT_EQ(t->shadow->fill.r, 0);
    t->setColorShadow(0.5);
    EXPECT_EQ(t->shadow->fill.r, 0.5);
    EXPECT_EQ(t->shadow->fill.g, 1); // a missing component is 1
    t->setText("Sioni");
    EXPECT_EQ(t->shadow->text(), "Sioni");
    EXPECT_EQ(t->mainText->text(), "Sioni");
    t->anchor(0, 0);
    EXPECT_EQ(t->anchorX, 0);
    EXPECT_EQ(t->shadow->anchorX, 0);
    EXPECT_EQ(t->mainText->anchorY, 0);
}

struct ResizeImage : ::testing::Test {
    engine::Runtime rt{gameConfig()};
    engine::GroupPtr group = std::make_shared<engine::Group>();
    std::shared_ptr<engine::Rect> photo = std::make_shared<engine::Rect>(300, 200);
    ResizeImage() {
        rt.stage()->insert(group);
        photo->x = 500, photo->y = 300;
        group->insert(photo);
        libFunction::resizeImage(photo);
    }
    size_t circles() const { return group->numChildren() - 1; }
};

TEST_F(ResizeImage, TwoFingersScaleAndTurnAboutTheirCentroid) {
    auto& in = rt.input();
    in.touch("began", 400, 300, 1);
    in.touch("began", 600, 300, 2);
    ASSERT_EQ(circles(), 2u);
    in.touch("moved", 800, 300, 2); // fingers twice as far apart, centroid 100 to the right
    EXPECT_NEAR(photo->xScale, 2, 1e-9);
    EXPECT_NEAR(photo->rotation, 0, 1e-9);
    EXPECT_NEAR(photo->x, 600, 1e-9);
    in.touch("moved", 600, 500, 2); // a quarter of a turn less apart, 45 degrees clockwise
    EXPECT_NEAR(photo->rotation, 45, 1e-9);
    EXPECT_NEAR(photo->xScale, std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(photo->x, 500, 1e-9);
    EXPECT_NEAR(photo->y, 400, 1e-9);
    // On a device a lifted finger takes its circle away; one finger only drags.
    in.touch("ended", 600, 500, 2);
    EXPECT_EQ(circles(), 1u);
    in.touch("moved", 420, 310, 1);
    EXPECT_NEAR(photo->x, 520, 1e-9);
    EXPECT_NEAR(photo->y, 410, 1e-9);
    EXPECT_NEAR(photo->rotation, 45, 1e-9);
    in.touch("ended", 420, 310, 1);
    EXPECT_EQ(circles(), 0u);
}

TEST(ResizeImageSimulator, CirclesStayUntilDoubleTapped) {
    engine::RuntimeConfig cfg;
    cfg.environment = "simulator";
    engine::Runtime rt(gameConfig(cfg));
    auto group = std::make_shared<engine::Group>();
    rt.stage()->insert(group);
    auto photo = std::make_shared<engine::Rect>(300, 200);
    photo->x = 500, photo->y = 300;
    group->insert(photo);
    libFunction::resizeImage(photo);
    auto& in = rt.input();
    in.touch("began", 400, 300);
    in.touch("ended", 400, 300);
    in.touch("began", 600, 300);
    in.touch("ended", 600, 300);
    ASSERT_EQ(group->numChildren(), 3u);
    // One pointer drags the second circle; the first stands still as the other finger.
    rt.advance(1000);
    in.touch("began", 600, 300);
    in.touch("moved", 800, 300);
    in.touch("ended", 800, 300);
    EXPECT_NEAR(photo->xScale, 2, 1e-9);
    rt.advance(1000);
    in.touch("began", 800, 300);
    in.touch("ended", 800, 300);
    in.touch("began", 800, 300);
    in.touch("ended", 800, 300);
    EXPECT_EQ(group->numChildren(), 2u);
}

} // namespace
