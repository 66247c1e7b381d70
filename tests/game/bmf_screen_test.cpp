// What bitmap texts look like on screen in the six fonts the game ships: wrapped paragraphs in
// Vietnamese and English in the three alignments, and a shadowed and an outlined title.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "support/frame.h"
#include "support/temp_folder.h"

using testing_support::captureFrame;
using testing_support::matchesReference;

namespace {

const char* kVietnamese =
    "Những chú chim tụ họp ở bìa rừng. Tarrik nhìn lên bầu trời và nói: đêm nay chúng ta "
    "bay, trước khi cơn bão đến những ngọn đồi!";
const char* kEnglish = "The birds gathered at the edge of the forest. Tarrik looked up at the sky and said: "
                       "we fly tonight, before the storm reaches the hills!";

class BmfScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto cfg = testing_support::testConfig(folder);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        rt = std::make_unique<engine::Runtime>(gameConfig(cfg));
        ASSERT_TRUE(testing_support::startOffscreenVideo(*rt));
        for (const auto& f : libBmf::shippedFonts())
            ASSERT_TRUE(libBmf::loadFont(f.name, f.path)) << f.path;
        auto bg = std::make_shared<engine::Rect>(1280, 720);
        bg->x = 640, bg->y = 360;
        bg->setFillColor(0.13, 0.16, 0.22);
        rt->stage()->insert(bg);
    }
    void TearDown() override { rt.reset(); }

    static libBmf::TextPtr paragraph(const engine::GroupPtr& parent, const char* font, const char* text,
                                     const std::string& align, double x, double y) {
        auto t = libBmf::newText({.text = text,
                                  .font = font,
                                  .fontSize = 30,
                                  .align = align,
                                  .width = 380,
                                  .lineHeight = 19,
                                  .parent = parent});
        t->anchorX = align == "left" ? 0 : align == "right" ? 1 : 0.5;
        t->anchorY = 0;
        t->x = x, t->y = y;
        return t;
    }

    // Share of bright pixels in a box of the frame: somewhere text was drawn.
    static double ink(const testing_support::Frame& f, int x0, int y0, int x1, int y1) {
        int bright = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                bright += f.at(x, y)[0] > 160;
        return double(bright) / ((x1 - x0) * (y1 - y0));
    }

    testing_support::TempFolder folder;
    std::unique_ptr<engine::Runtime> rt;
};

// One picture per font, all drawn in one test: every process that starts the GL driver costs a second.
TEST_F(BmfScreenTest, ParagraphsInEachFontAndAlignment) {
    for (const auto& shipped : libBmf::shippedFonts()) {
        SCOPED_TRACE(shipped.path);
        const char* font = shipped.name;
        auto page = std::make_shared<engine::Group>();
        rt->stage()->insert(page);
        auto title = libBmf::newText({.text = font, .font = font, .fontSize = 60, .parent = page});
        title->setPosition(640, 60);
        title->setFillColor(1, 0.85, 0.3);
        // Two rows of three columns, each paragraph hanging from its top edge; the second row starts
        // below the tallest paragraph of the first.
        const char* rows[2][3] = {{kVietnamese, kEnglish, kVietnamese}, {kEnglish, kVietnamese, kEnglish}};
        const char* aligns[] = {"left", "center", "right"};
        const double xs[] = {30, 640, 1250};
        double top = 115;
        for (auto& row : rows) {
            double tallest = 0;
            for (int col = 0; col < 3; ++col) {
                auto t = paragraph(page, font, row[col], aligns[col], xs[col], top);
                tallest = std::max(tallest, t->contentBounds().height());
            }
            top += tallest + 25;
        }
        auto f = captureFrame(*rt);
        ASSERT_FALSE(f.empty());
        // Every column holds text, and the side margins stay empty.
        for (int col = 0; col < 3; ++col)
            EXPECT_GT(ink(f, 40 + col * 420, 160, 400 + col * 420, 330), 0.01) << col;
        EXPECT_LT(ink(f, 0, 120, 25, 700), 0.001);
        EXPECT_LT(ink(f, 1255, 120, 1280, 700), 0.001);
        EXPECT_TRUE(matchesReference(f, std::string("bmf_") + (shipped.path + 8)));
        page->removeSelf();
    }
}

TEST_F(BmfScreenTest, ShadowedAndOutlined) {
    auto shadow = libBmf::newEmbossedText(
        {.text = "Tarrik Zuve", .font = "UVN ButLong2", .fontSize = 110, .distance = 4});
    shadow->setPosition(640, 200);
    shadow->setFillColor(1, 0.8, 0.2);
    rt->stage()->insert(shadow);
    auto outline = libBmf::newStrokeText(
        {.text = "Màn chơi 3", .font = "UVN ThangVu", .fontSize = 100, .strokewidth = 3});
    outline->setPosition(640, 420);
    outline->setStrokeColor(0.1, 0.3, 0.7);
    rt->stage()->insert(outline);
    auto small = libBmf::newStrokeText({.text = "Điểm: 1250", .font = "Arial Bold", .fontSize = 50});
    small->setPosition(640, 580);
    small->setStrokeColor(0.6, 0, 0);
    rt->stage()->insert(small);

    auto f = captureFrame(*rt);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(matchesReference(f, "bmf_layered"));
}

} // namespace
