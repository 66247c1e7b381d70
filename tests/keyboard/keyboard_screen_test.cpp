// What the keyboard and the text boxes look like: every page of the keyboard, and a box of each kind.
#include "keyboard_support.h"
#include "libraries/libKeyboard/text.h"
#include "libraries/runtime/runtime.h"
#include "support/frame.h"

using namespace libKeyboard;
using testing_support::captureFrame;
using testing_support::matchesReference;

namespace {

// Draws offscreen and compares whole frames with reference pictures, so each test must bring the
// screen to rest before it captures.
struct KeyboardScreenTest : ::testing::Test {
    testing_support::TempFolder tmp;
    std::unique_ptr<engine::Runtime> rt;
    KeyboardPtr kb;

    // The resource folder has to be in the config before the runtime is built from it, which is
    // why rt is a pointer filled here.
    void SetUp() override {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        rt = std::make_unique<engine::Runtime>(gameConfig(cfg));
        ASSERT_TRUE(testing_support::startOffscreenVideo(*rt));
        // Positions are centres, so 640, 360 covers the whole 1280x720 screen. Inserted first, it
        // lies behind the keyboard and the boxes.
        auto bg = std::make_shared<engine::Rect>(1280, 720);
        bg->x = 640, bg->y = 360;
        bg->setFillColor(0.33, 0.45, 0.6);
        rt->stage()->insert(bg);
        kb = new_();
        rt->stage()->insert(kb);
    }
    // Lets go of the keyboard before the runtime it was used with.
    void TearDown() override {
        kb.reset();
        rt.reset();
    }
    // Size, font size and stroke are the same for each box; the caller's type and placeholder pass
    // through.
    TextBoxPtr box(TextBoxOptions o, double y) {
        o.keyboard = kb;
        o.width = 420;
        o.height = 50;
        o.fontSize = 26;
        o.strokeBg = true;
        auto b = newTextBox(o);
        b->x = 640, b->y = y;
        rt->stage()->insert(b);
        return b;
    }
    void tap(double x, double y) {
        rt->input().touch("began", x, y);
        rt->step();
        rt->input().touch("ended", x, y);
        // Lets the keyboard finish sliding in, so the capture does not catch it halfway.
        rt->advance(300);
    }
};

TEST_F(KeyboardScreenTest, EveryPage) {
    auto b = box({.placeHolder = "Gõ vào đây"}, 120);
    tap(b->x, b->y);
    for (const char* page :
         {"alpha1", "alpha2", "alpha3", "symbol1", "symbol2", "icons", "number", "currency"}) {
        kb->newGroupKey(page);
        rt->step();
        // EXPECT lets the loop go on, so one run reports each page that differs.
        EXPECT_TRUE(matchesReference(captureFrame(*rt), std::string("keyboard_") + page)) << page;
    }
}

TEST_F(KeyboardScreenTest, BoxOfEachKind) {
    auto text = box({.placeHolder = "Tên người chơi"}, 60);
    auto typed = box({}, 130);
    auto password = box({.type = "password"}, 200);
    auto number = box({.type = "number"}, 270);
    auto currency = box({.type = "currency"}, 340);
    typed->setText("Chim bay về tổ");
    password->setText("mật khẩu");
    number->setText("0912345678");
    // The amount is grouped first and handed over as finished text.
    currency->setText(formatCurrency("1234567.5").text);
    // The keyboard is up for the currency box: its pad and the cursor after the amount.
    tap(currency->x, currency->y);
    EXPECT_TRUE(matchesReference(captureFrame(*rt), "keyboard_text_boxes"));
}

} // namespace
