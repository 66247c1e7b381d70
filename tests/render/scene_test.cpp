// Whole frames against reference pictures, plus pixel checks that say what each picture must show.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/display/sprite.h"
#include "pictures.h"
#include "support/frame.h"
#include "support/temp_folder.h"

using namespace engine;
using testing_support::captureFrame;
using testing_support::matchesReference;

namespace {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto cfg = testing_support::testConfig(folder);
        cfg.resourceDir = folder.path();
        render_test::writePictures(folder.path());
        rt = std::make_unique<Runtime>(cfg);
        ASSERT_TRUE(testing_support::startOffscreenVideo(*rt));
        world = std::make_shared<Group>();
        rt->stage()->insert(world);
        auto bg = std::make_shared<Rect>(1280, 720);
        bg->x = 640, bg->y = 360;
        bg->setFillColor(0.16, 0.18, 0.22);
        world->insert(bg);
    }
    void TearDown() override {
        world.reset();
        rt.reset();
    }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> o, double x, double y, GroupPtr parent = nullptr) {
        o->x = x, o->y = y;
        (parent ? parent : world)->insert(o);
        return o;
    }
    testing_support::TempFolder folder;
    std::unique_ptr<Runtime> rt;
    GroupPtr world;
};

bool near(std::array<int, 4> got, int r, int g, int b, int slack = 40) {
    return std::abs(got[0] - r) <= slack && std::abs(got[1] - g) <= slack && std::abs(got[2] - b) <= slack;
}

} // namespace

TEST_F(SceneTest, TransformsAndAnchors) {
    // Anchors: three squares at the same x, anchored left, centre and right.
    for (int i = 0; i < 3; ++i) {
        auto r = add(std::make_shared<Rect>(80, 40), 200, 80 + i * 60);
        r->anchorX = i * 0.5;
        r->setFillColor(0.9, 0.5 - i * 0.2, 0.2);
    }
    auto axis = add(std::make_shared<Line>(200, 40, 200, 240), 200, 40);
    axis->setStrokeColor(1, 1, 1);
    axis->strokeWidth = 2;
    // Nested groups: rotation and uneven scale carry down to children.
    auto outer = add(std::make_shared<Group>(), 640, 360);
    outer->rotation = 30;
    outer->xScale = 1.5;
    auto inner = add(std::make_shared<Group>(), 100, 0, outer);
    inner->rotation = 45;
    auto pic = add(std::make_shared<Image>("pic.png", 64, 64), 0, 0, inner);
    auto dot = add(std::make_shared<Circle>(10), -100, 0, outer);
    dot->setFillColor(1, 1, 1);
    // Shapes with strokes.
    auto rr = add(std::make_shared<RoundedRect>(160, 90, 20), 1000, 150);
    rr->setFillColor(0.2, 0.6, 0.9);
    rr->setStrokeColor(1, 1, 1);
    rr->strokeWidth = 4;
    auto circle = add(std::make_shared<Circle>(50), 1000, 360);
    circle->setFillColor(0.9, 0.3, 0.6);
    circle->setStrokeColor(0.1, 0.1, 0.1);
    circle->strokeWidth = 6;
    // A concave arrow: ear clipping must keep the notch empty.
    auto arrow = add(std::make_shared<Polygon>(std::vector<double>{0, 0, 60, 40, 0, 80, 20, 40}), 1000, 560);
    arrow->setFillColor(0.95, 0.85, 0.2);
    auto zig = add(std::make_shared<Line>(80, 600, 160, 520), 80, 600);
    zig->append(240, 600);
    zig->append(320, 520);
    zig->strokeWidth = 8;
    zig->setStrokeColor(0.4, 0.9, 0.5);
    // Sheet frames and a half-transparent, scaled picture inside a faded group.
    auto sheet = ImageSheet::grid("sheet.png", 32, 32, 4, 128, 32);
    for (int i = 0; i < 4; ++i)
        add(std::make_shared<Image>(sheet, i, 48, 48), 450 + i * 60, 640);
    auto faded = add(std::make_shared<Group>(), 640, 120);
    faded->alpha = 0.5;
    auto big = add(std::make_shared<Image>("pic.png", 64, 64), 0, 0, faded);
    big->xScale = 2;
    big->yScale = 1.5;
    // A group anchored by its content: its children's box is centred on the group's position.
    auto anchored = add(std::make_shared<Group>(), 200, 420);
    anchored->anchorChildren = true;
    auto a1 = add(std::make_shared<Rect>(60, 60), 300, 300, anchored);
    a1->setFillColor(0.3, 0.8, 0.8);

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
