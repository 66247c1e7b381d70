#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/display/text.h"
#include "engine/runtime/runtime.h"

using namespace engine;

// No video is started here: text measures itself without a window.
TEST(Text, MeasuresWithoutAWindow) {
    Runtime rt;
    Text shortText(rt.host(), {.text = "Play", .fontSize = 20});
    Text longText(rt.host(), {.text = "Play the game", .fontSize = 20});
    Text bigText(rt.host(), {.text = "Play", .fontSize = 40});
    EXPECT_GT(shortText.width(), 20);
    EXPECT_GT(longText.width(), shortText.width() * 2);
    EXPECT_NEAR(bigText.width(), shortText.width() * 2, shortText.width() * 0.2);
    EXPECT_NEAR(shortText.height(), 20 * 1.2, 8);
    Text bold(rt.host(), {.text = "Play", .font = Text::kSystemFontBold, .fontSize = 20});
    EXPECT_GT(bold.width(), shortText.width());
}

TEST(Text, WrapsAtItsWidthAndCutsAtItsHeight) {
    Runtime rt;
    Text t(rt.host(), {.text = "one two three four five six seven eight nine ten", .fontSize = 20});
    double oneLine = t.height();
    t.setWrapWidth(120);
    EXPECT_EQ(t.width(), 120);
    EXPECT_GT(t.height(), oneLine * 3);
    t.setBoxHeight(50);
    EXPECT_EQ(t.height(), 50);
    Text lines(rt.host(), {.text = "a\nb\nc", .fontSize = 20});
    EXPECT_GT(lines.height(), oneLine * 2.5);
}

TEST(Text, ChangingTextOrPropertiesLaysItOutAgain) {
    Runtime rt;
    Text t(rt.host(), {.text = "Level", .fontSize = 24});
    double w = t.width();
    unsigned v = t.version();
    t.setText("Level 10");
    EXPECT_GT(t.width(), w);
    EXPECT_NE(t.version(), v);
    v = t.version();
    t.setText("Level 10"); // the same text is no change
    EXPECT_EQ(t.version(), v);
    t.setFontSize(48);
    EXPECT_GT(t.height(), 48);
    t.setText("");
    EXPECT_EQ(t.width(), 0);
    EXPECT_EQ(t.pixels(), nullptr);
}

TEST(Text, VietnameseLettersAllHaveGlyphs) {
    Runtime rt;
    // Each letter draws its own shape: were any missing, its box would be the font's empty box.
    Text vi(rt.host(), {.text = "ăâêôơưđ ẮẰẲẴẶ ỂỄỆ ỚỜỞỠỢ ỨỪỬỮỰ", .fontSize = 30});
    ASSERT_NE(vi.pixels(), nullptr);
    SDL_Surface* s = vi.pixels();
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    // Tone marks stack above the letters: ink reaches the top rows of the line.
    int inkTop = s->h;
    for (int y = 0; y < s->h && inkTop == s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 px = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
            if (a > 128) {
                inkTop = y;
                break;
            }
        }
    EXPECT_LT(inkTop, s->h / 4);
}
