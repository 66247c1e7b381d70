// Drawing a steady scene allocates nothing per object: buffers are kept from frame to frame.
#include <gtest/gtest.h>

#include "engine/display/text.h"
#include "engine/render/renderer.h"
#include "pictures.h"
#include "support/counting_new.h"
#include "support/frame.h"
#include "support/temp_folder.h"

using namespace engine;

// Fills the stage with 2000 objects of five kinds and one text, draws two frames so that caches
// and buffers can fill, then counts allocations during a third. Nothing moves between the frames,
// so a nonzero count means that drawing itself allocated.
TEST(RendererAllocations, SteadyFrameOfManyObjectsAllocatesNothing) {
    testing_support::TempFolder folder;
    auto cfg = render_test::pictureConfig(folder);
    Runtime rt(cfg);
    ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
    auto sheet = ImageSheet::grid("sheet.png", 32, 32, 4, 128, 32);
    for (int i = 0; i < 2000; ++i) {
        ObjectPtr o;
        switch (i % 5) {
        case 0:
            o = std::make_shared<Image>("pic.png", 32, 32);
            break;
        case 1:
            // Steps of 5 in i still reach all four frames: i = 1, 6, 11, 16 gives 1, 2, 3, 0.
            o = std::make_shared<Image>(sheet, i % 4, 32, 32);
            break;
        case 2:
            o = std::make_shared<Circle>(10);
            break;
        case 3:
            o = std::make_shared<RoundedRect>(30, 20, 5);
            break;
        default:
            o = std::make_shared<Polygon>(std::vector<double>{0, 0, 30, 20, 0, 40, 10, 20});
            break;
        }
        o->x = i % 1280, o->y = (i * 7) % 720, o->rotation = i;
        rt.stage()->insert(o);
    }
    auto label = std::make_shared<Text>(rt.host(), TextOptions{.text = "Score 100", .fontSize = 24});
    rt.stage()->insert(label);
    Renderer& r = rt.service<Renderer>();
    r.draw(); // first frame: textures, triangulations, buffers
    r.draw();
    // Counting covers just the next draw, so the work of the expectation below stays out of the
    // total.
    g_news = 0;
    t_counting = true;
    r.draw();
    t_counting = false;
    EXPECT_EQ(g_news.load(), 0);
}
