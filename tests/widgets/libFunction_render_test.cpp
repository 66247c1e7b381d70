// The scale factors read from a real window, and what the system-font shadow and outline texts look like.
#include <gtest/gtest.h>

#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "support/frame.h"

namespace {

// Checks the libFunction helpers against a real off-screen window. One test reads the scale
// factors for four window sizes and then with no video running; the other draws three system-font
// texts over a plain backdrop and compares the frame with a stored picture. Both build a runtime
// from gameConfig(), and the video has to be started before a window's scales can be read or a
// frame captured.
TEST(GetScale, AnUnevenStretchGivesFactorsThatKeepProportions) {
    struct Case {
        int w, h;
        // The expected factors: each axis's content scale divided by the larger of the two, and
        // then the gap between the results. Scales 0.5 and 0.4 give dx = 1, dy = 0.4 / 0.5 = 0.8
        // and d = 0.2.
        double dx, dy, d;
    };
    // Content 1280 x 720: 2560 x 1800 gives content scales 0.5 and 0.4; 640 x 720 gives 2 and 1.
    const Case cases[] = {
        {2560, 1800, 1, 0.8, 0.2}, {640, 720, 1, 0.5, 0.5}, {2560, 720, 0.5, 1, 0.5}, {1280, 720, 1, 1, 0}};
    for (const auto& c : cases) {
        engine::Runtime rt{gameConfig()};
        ASSERT_TRUE(testing_support::startOffscreenVideo(
            rt, engine::VideoOptions{.windowWidth = c.w, .windowHeight = c.h}));
        auto f = libFunction::getScale();
        EXPECT_NEAR(f.dxScale, c.dx, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(f.dyScale, c.dy, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(f.dScale, c.d, 1e-9) << c.w << "x" << c.h;
        // Ends this window while its runtime still exists; the next case starts its own at another
        // size.
        engine::stopVideo(rt);
    }
    // Without a window there is nothing to measure, so the factors must fall back to neutral
    // values: scale 1 and gap 0.
    engine::Runtime headless{gameConfig()};
    EXPECT_EQ(libFunction::getScale().dxScale, 1);
    EXPECT_EQ(libFunction::getScale().dScale, 0);
}

TEST(SystemFontTextPicture, ShadowedAndOutlinedTexts) {
    engine::Runtime rt{gameConfig()};
    ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
    auto bg = std::make_shared<engine::Rect>(1280, 720);
    bg->x = 640, bg->y = 360;
    bg->setFillColor(0.3, 0.6, 0.9);
    rt.stage()->insert(bg);

    auto one = libFunction::newEmbossedText2("Tarrik Zuve", engine::Text::kSystemFontBold, 60, 4);
    one->x = 640, one->y = 140;
    auto stroke = libFunction::newStrokeText({{.text = "Chơi tiếp — Play on", .fontSize = 56}, 3});
    stroke->setStrokeColor(0.6, 0.1, 0.1);
    stroke->x = 640, stroke->y = 330;
    auto block = libFunction::newEmbossedText({{.text = "Màn 3: hang động tối\nLevel 3: the dark cave",
                                                .font = engine::Text::kSystemFontBold,
                                                .fontSize = 44,
                                                .width = 900},
                                               6,
                                               "bottomleft"});
    block->setTextColor(1, 0.9, 0.3);
    block->x = 640, block->y = 540;
    for (const engine::ObjectPtr& o :
         {engine::ObjectPtr(one), engine::ObjectPtr(stroke), engine::ObjectPtr(block)})
        rt.stage()->insert(o);

    auto frame = testing_support::captureFrame(rt);
    // Stops here when nothing was captured, so the picture comparison never runs on an empty
    // frame.
    ASSERT_FALSE(frame.empty());
    // A group of copies is placed by its content: the one-shadow text stays centred on its point.
    EXPECT_NEAR(one->contentBounds().xMin + one->contentBounds().xMax, 1280, 2);
    EXPECT_TRUE(testing_support::matchesReference(frame, "system_font_texts"));
}

} // namespace
