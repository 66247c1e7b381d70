// What the toast and the focus cursor look like over a stock-widget button.
#include <algorithm>
#include <cmath>

#include "libraries/libUI/libUI.h"
#include "support/frame.h"
#include "widget_fixture.h"

using namespace engine;
using namespace testing_support;

namespace {

// Pictures no shipped screen uses, drawn here: a white arrow with a dark edge whose tip is the
// top-left corner, and a light ring.
Frame drawPicture(int w, int h, auto&& colourAt) {
    Frame f{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto c = colourAt(x + 0.5, y + 0.5);
            for (int k = 0; k < 4; ++k)
                f.rgba[(size_t(y) * w + x) * 4 + k] = c[k];
        }
    return f;
}

std::array<uint8_t, 4> arrowAt(double x, double y) {
    // The left edge runs straight down from the tip, the right one at 45 degrees; a slanted base
    // closes the arrow. Points within 3 px of an edge are its dark outline.
    double left = x, right = y - x, base = (62 - y - 0.6 * x) / 1.17;
    double edge = std::min({left, right / 1.41, base});
    if (edge < 0) return {0, 0, 0, 0};
    if (edge < 3) return {30, 30, 40, 255};
    return {255, 255, 255, 255};
}

std::array<uint8_t, 4> ringAt(double x, double y) {
    double d = std::hypot(x - 40, y - 40);
    return d > 30 && d < 38 ? std::array<uint8_t, 4>{255, 220, 120, 220} : std::array<uint8_t, 4>{0, 0, 0, 0};
}

TEST_F(WidgetTest, ToastAndFocusCursorOverAButton) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    std::string arrow = tmp.file("cursor.png"), ring = tmp.file("round.png");
    ASSERT_TRUE(savePng(drawPicture(50, 67, arrowAt), arrow));
    ASSERT_TRUE(savePng(drawPicture(80, 80, ringAt), ring));

    auto backdrop = std::make_shared<Image>("wex2017logo.png", 1280, 720);
    backdrop->x = 640, backdrop->y = 360;
    rt.stage()->insert(backdrop);
    auto button = libUI::newButtonWidget({.width = 300,
                                          .height = 90,
                                          .defaultFile = "images/button/frame_button_white.png",
                                          .x = 640,
                                          .y = 300});
    rt.stage()->insert(button);
    auto cursor = libUI::newCursor({.imgCursor = arrow, .imgRound = ring});
    rt.stage()->insert(cursor);
    cursor->setArrayButton({button});
    cursor->setIndexButtonDefault(1);
    cursor->setPosCursor(std::string("next"));
    auto alert = libUI::newAlert("Đã lưu tiến trình");
    alert->setPosition(640, 560);
    rt.stage()->insert(alert);
    alert->show();
    rt.advance(500);
    cursor->effectPress();
    rt.advance(120); // the rings part-way out

    Frame f = captureFrame(rt);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(matchesReference(f, "widgets_toast_cursor"));
}

} // namespace
