/*
 * Plays sprite sequences on a runtime and reads image sizes from PNG headers. The fixture's make
 * puts a sprite on the stage, registers it so that rt.advance moves its frames on, and records the
 * phases it sends in events. The tests compare that record and the current frame after a known
 * time.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/image_size.h"
#include "engine/display/sprite.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {
struct SpriteTest : ::testing::Test {
    Runtime rt;
    SheetPtr sheet = ImageSheet::grid("x.png", 10, 20, 8, 40, 40);
    std::vector<std::string> events;

    std::shared_ptr<Sprite> make(std::vector<SpriteSequence> seqs) {
        auto s = std::make_shared<Sprite>(std::move(seqs));
        // The comma operator records the phase first and then returns false, so the event is not
        // consumed.
        s->addEventListener("sprite", [this](Event& e) { return events.push_back(e.phase), false; });
        rt.stage()->insert(s);
        rt.registerSprite(s);
        return s;
    }
};
} // namespace

TEST_F(SpriteTest, PlaysItsFramesAndEndsAfterItsLoops) {
    auto s = make({SpriteSequence::range("fly", sheet, 2, 3, 300, 2)}); // 100 ms a frame, two passes
    EXPECT_EQ(s->currentFrame(), 2);
    EXPECT_EQ(s->width(), 10);
    s->play();
    rt.advance(1000);
    // Frames 2, 3, 4 at 100 ms each: two "next" per pass, with "loop" on the return to frame 2 and
    // "ended" after the second pass.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "next", "next", "loop", "next", "next", "ended"}));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SpriteTest, ReplacingTheSequenceSendsNoEnded) {
    auto s = make(
        {SpriteSequence::range("a", sheet, 0, 4, 400, 1), SpriteSequence::range("b", sheet, 4, 4, 400, 0)});
    s->play();
    // 150 ms is short of the 400 ms that "a" needs, so it is replaced while still playing.
    rt.advance(150);
    s->setSequence("b");
    s->play();
    rt.advance(150);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ended"), 0);
    EXPECT_EQ(s->sequence(), "b");
    // "b" starts at frame 4 with 100 ms a frame, so 150 ms later it shows frame 5.
    EXPECT_EQ(s->currentFrame(), 5);
    s->setSequence("missing"); // unknown names change nothing
    EXPECT_EQ(s->sequence(), "b");
}

TEST(ImageSize, ReadsPngHeadersAndMissingFilesGiveNothing) {
    // The smallest valid PNG header: signature, IHDR length and type, width 130, height 127.
    std::string path = ::testing::TempDir() + "/size.png";
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    130,  0, 0, 0, 127};
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before they
    // are read back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    Runtime rt;
    auto size = imageFileSize(rt.host(), path);
    ASSERT_TRUE(size);
    // 130 does not fit a signed byte, so reading the size through signed chars would show up here.
    EXPECT_EQ(size->width, 130);
    EXPECT_EQ(size->height, 127);
    EXPECT_FALSE(imageFileSize(rt.host(), ::testing::TempDir() + "/nothing-here.png"));
    auto img = newImage(rt.host(), path);
    EXPECT_EQ(img->width(), 130);
}
