// Whole frames against reference pictures, plus pixel checks that say what each picture must show.
#include <gtest/gtest.h>

#include "engine/display/sprite.h"
#include "engine/runtime/runtime.h"
#include "feature_scenes.h"
#include "scene_fixture.h"

using namespace engine;
using testing_support::captureFrame;
using testing_support::matchesReference;

using render_test::near;
using render_test::SceneTest;
using namespace render_test;

TEST_F(SceneTest, TransformsAndAnchors) {
    buildTransforms(world);

    auto f = captureFrame(*rt);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(near(f.at(210, 80), 230, 128, 51)); // anchored at its left edge: right of the axis
    EXPECT_TRUE(near(f.at(190, 80), 41, 46, 56));   // ... nothing left of it
    EXPECT_TRUE(near(f.at(190, 200), 230, 26, 51)); // anchored at its right edge: left of the axis
    EXPECT_TRUE(near(f.at(210, 200), 41, 46, 56));
    EXPECT_TRUE(near(f.at(978, 560), 41, 46, 56)); // the arrow's notch stays empty
    EXPECT_TRUE(near(f.at(1005, 560), 242, 217, 51));
    EXPECT_TRUE(near(f.at(200, 420), 77, 204, 204)); // anchored group centred on its position
    EXPECT_TRUE(near(f.at(450, 640), 20, 20, 20));   // sheet frame 1's dark centre
    EXPECT_TRUE(near(f.at(435, 630), 230, 40, 40));
    EXPECT_TRUE(matchesReference(f, "transforms"));
}

TEST_F(SceneTest, ClippingContainers) {
    buildClipping(world);
    auto f = captureFrame(*rt);
    EXPECT_TRUE(near(f.at(150, 200), 217, 77, 64));  // inside: the content
    EXPECT_TRUE(near(f.at(250, 90), 41, 46, 56));    // above the box: nothing
    EXPECT_TRUE(near(f.at(410, 200), 41, 46, 56));   // right of it: nothing
    EXPECT_TRUE(near(f.at(800, 350), 242, 204, 51)); // nested: the inner content where both boxes meet
    EXPECT_TRUE(near(f.at(620, 170), 51, 89, 153));  // the outer box alone
    EXPECT_TRUE(near(f.at(880, 350), 41, 46, 56));   // the inner box beyond the outer one
    EXPECT_TRUE(near(f.at(1080, 250), 102, 204, 102));
    EXPECT_TRUE(near(f.at(1080, 380), 41, 46, 56));
    EXPECT_TRUE(near(f.at(200, 580), 41, 46, 56)); // left of the strip's window
    EXPECT_TRUE(matchesReference(f, "clipping"));
}

TEST_F(SceneTest, MaskWithMovingOffset) {
    buildMask(world, 0);
    auto bar = std::static_pointer_cast<Rect>(world->children()[2]);
    auto f = captureFrame(*rt);
    auto centre = f.at(900, 300), side = f.at(1080, 300), corner = f.at(340 + 180, 300 + 120);
    EXPECT_TRUE(near(centre, 242, 140, 38));
    EXPECT_TRUE(near(side, 41, 46, 56));       // outside the disc the bar is hidden
    EXPECT_TRUE(near(corner, 41, 46, 56, 30)); // the photo's corners are masked away
    EXPECT_TRUE(matchesReference(f, "mask"));
    // Moving the mask (as a progress bar does) moves the visible part, not the bar.
    rt->tweens().to(bar, {.to = {{Prop::MaskX, 180}}, .time = 100});
    rt->advance(200);
    EXPECT_DOUBLE_EQ(bar->x, 900);
    auto g = captureFrame(*rt);
    EXPECT_TRUE(near(g.at(900 + 180, 300), 242, 140, 38));
    EXPECT_TRUE(near(g.at(900 - 100, 300), 41, 46, 56));
}

TEST_F(SceneTest, FiltersAndBlendModes) {
    buildFiltersAndBlends(world);
    auto f = captureFrame(*rt);
    auto grey = f.at(420, 170);
    EXPECT_NEAR(grey[0], grey[1], 2);
    EXPECT_NEAR(grey[1], grey[2], 2);
    auto plain = f.at(170, 170);
    EXPECT_GT(std::abs(plain[0] - plain[2]) + std::abs(plain[1] - plain[2]), 40);
    auto dark = f.at(650 - 90, 150 - 60), light = f.at(650 + 90, 150 + 60);
    EXPECT_TRUE(near(dark, 26, 26, 89, 50));    // dark end of the ramp takes the dark colour
    EXPECT_TRUE(near(light, 255, 230, 77, 60)); // light end the light one
    EXPECT_TRUE(near(f.at(900 - 30, 150 - 30), 77, 179, 102, 8)); // silhouette: one flat colour
    EXPECT_TRUE(near(f.at(900 + 30, 150 + 30), 77, 179, 102, 8));
    auto gr = f.at(1130, 150);
    EXPECT_EQ(gr[0], gr[1]);
    // Over the dark band: add brightens beyond normal, multiply darkens, screen lies between.
    auto normal = f.at(230, 460), add = f.at(500, 460), mul = f.at(770, 460), scr = f.at(1040, 460);
    EXPECT_TRUE(near(normal, 230, 102, 26, 4));
    EXPECT_GT(add[1], normal[1] + 40);
    EXPECT_LT(mul[0], 80);
    EXPECT_GT(scr[0], 200);
    EXPECT_LT(scr[0], 256);
    EXPECT_TRUE(matchesReference(f, "filters_blends"));
}

TEST_F(SceneTest, SystemTextInBothLanguages) {
    buildText(*rt, world);
    auto f = captureFrame(*rt);
    // Some of the title's pixels carry its colour; the wrapped paragraph spans several lines.
    int gold = 0;
    for (int x = 450; x < 830; ++x)
        for (int y = 50; y < 110; ++y)
            gold += near(f.at(x, y), 255, 217, 77, 30);
    EXPECT_GT(gold, 300);
    EXPECT_TRUE(matchesReference(f, "text"));
}

TEST_F(SceneTest, ParticleBurstWithFixedSeed) {
    buildParticles(*rt, world);
    rt->advance(1000);
    auto f = captureFrame(*rt);
    // The door's cloud: added up to white at its heart, blue at its rim; nothing far from any emitter.
    auto c = f.at(400, 360);
    EXPECT_GT(c[0] + c[1] + c[2], 600);
    int blue = 0;
    for (int x = 300; x < 500; ++x)
        for (int y = 260; y < 460; ++y) {
            auto p = f.at(x, y);
            blue += p[2] > p[0] + 60;
        }
    EXPECT_GT(blue, 200);
    EXPECT_TRUE(near(f.at(60, 680), 41, 46, 56, 2));
    EXPECT_TRUE(matchesReference(f, "particles"));
}

TEST_F(SceneTest, EveryFeatureInOnePicture) {
    buildEveryFeature(*rt, world);
    rt->advance(1000);
    auto f = captureFrame(*rt);
    EXPECT_TRUE(matchesReference(f, "every_feature"));
}
