// Every listed bitmap font: its descriptor parses in the form the text layout reads, its frames lie inside
// its picture, and it has a glyph for ASCII, every Vietnamese letter and the "?" stand-in ("63").
#include "resource_lists.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>

namespace {

// Written out here on purpose (not taken from the font tool), so a letter dropped there is caught.
const char kVietnamese[] = "ăâđêôơư àảãáạ ằẳẵắặ ầẩẫấậ èẻẽéẹ ềểễếệ ìỉĩíị òỏõóọ ồổỗốộ ờởỡớợ ùủũúụ ừửữứự ỳỷỹýỵ "
                           "ĂÂĐÊÔƠƯ ÀẢÃÁẠ ẰẲẴẮẶ ẦẨẪẤẬ ÈẺẼÉẸ ỀỂỄẾỆ ÌỈĨÍỊ ÒỎÕÓỌ ỒỔỖỐỘ ỜỞỠỚỢ ÙỦŨÚỤ ỪỬỮỨỰ ỲỶỸÝỴ";

// The keys of a text's characters: the decimal values of each character's UTF-8 bytes, concatenated.
std::vector<std::string> keysOf(const std::string& text) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = text[i];
        size_t len = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        std::string key;
        for (size_t k = 0; k < len; ++k)
            key += std::to_string(static_cast<unsigned char>(text[i + k]));
        if (lead != ' ') keys.push_back(key);
        i += len;
    }
    return keys;
}

TEST(GlyphKeys, FollowTheUtf8Bytes) {
    EXPECT_EQ(keysOf("A?ă"), (std::vector<std::string>{"65", "63", "196131"}));
    EXPECT_EQ(keysOf("ệ").front(), "225187135");
    EXPECT_EQ(keysOf(kVietnamese).size(), 2u * (7 + 12 * 5));
}

class Font : public testing::TestWithParam<FontEntry> {
  protected:
    void SetUp() override {
        std::ifstream in(resourcePath(GetParam().path + ".json"));
        ASSERT_TRUE(in) << "no descriptor for " << GetParam().path;
        json = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << GetParam().path << ".json is not JSON";
        picture = IMG_Load(resourcePath(GetParam().path + ".png").c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
    }
    void TearDown() override { SDL_FreeSurface(picture); }
    nlohmann::json json;
    SDL_Surface* picture = nullptr;
};

TEST_P(Font, FramesLieInsideThePicture) {
    const auto& frames = json.at("sheet").at("frames");
    ASSERT_TRUE(frames.is_array());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(json["sheet"].value("sheetContentWidth", picture->w), picture->w);
    EXPECT_EQ(json["sheet"].value("sheetContentHeight", picture->h), picture->h);
    for (const auto& f : frames) {
        int x = f.at("x"), y = f.at("y"), w = f.at("width"), h = f.at("height");
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= picture->w && y + h <= picture->h)
            << f.dump();
    }
    for (const auto& [key, number] : json.at("frameIndex").items()) {
        ASSERT_TRUE(number.is_number_integer()) << key;
        EXPECT_GE(number.get<int>(), 1) << key; // frame numbers count from 1
        EXPECT_LE(number.get<size_t>(), frames.size()) << key;
    }
}

TEST_P(Font, HasEveryLetterAndTheQuestionMark) {
    std::string ascii;
    for (char c = 33; c <= 126; ++c)
        ascii += c;
    const auto& index = json.at("frameIndex");
    EXPECT_TRUE(index.contains("63"));
    for (const std::string& key : keysOf(ascii + kVietnamese))
        EXPECT_TRUE(index.contains(key)) << "missing " << key;
}

TEST_P(Font, InfoMatchesTheDrawnGlyphs) {
    const auto& info = json.at("info");
    double size = info.at("size"), lineHeight = info.at("lineHeight"), space = info.at("space");
    ASSERT_TRUE(info.at("base").is_number());
    const auto& frames = json["sheet"]["frames"];
    const auto& h = frames[json["frameIndex"]["72"].get<int>() - 1]; // "H"
    double capital = h.value("sourceHeight", h["height"].get<double>());
    // The screens are laid out for letters whose em is about 0.4 of the nominal size (a
    // message at size 100 steps its lines 60 apart), so that is the size the glyphs are drawn at.
    double em = size * 0.4;
    // The glyph cells span the line at the drawn size: taller than the em, not absurdly so.
    EXPECT_GT(capital, em * 0.9);
    EXPECT_LT(capital, em * 2);
    // Two lines stand 2 * lineHeight apart: about one line of glyphs.
    EXPECT_GT(2 * lineHeight, em * 0.9);
    EXPECT_LT(2 * lineHeight, em * 1.6);
    EXPECT_GT(space, em * 0.1);
    EXPECT_LT(space, em * 0.6);
}

TEST_P(Font, GlyphsAreWhiteInk) {
    // The game tints glyphs with their text's colour, which only works on white.
    ASSERT_TRUE(SDL_LockSurface(picture) == 0);
    const auto& frame = json["sheet"]["frames"][json["frameIndex"]["77"].get<int>() - 1]; // "M"
    int inked = 0;
    for (int y = frame["y"]; y < frame["y"].get<int>() + frame["height"].get<int>(); ++y)
        for (int x = frame["x"]; x < frame["x"].get<int>() + frame["width"].get<int>(); ++x) {
            Uint32 px = 0;
            std::memcpy(&px,
                        static_cast<Uint8*>(picture->pixels) + y * picture->pitch +
                            x * picture->format->BytesPerPixel,
                        picture->format->BytesPerPixel);
            Uint8 r, g, b, a;
            SDL_GetRGBA(px, picture->format, &r, &g, &b, &a);
            if (a == 255) {
                ++inked;
                EXPECT_EQ(r & g & b, 255);
            }
        }
    SDL_UnlockSurface(picture);
    EXPECT_GT(inked, 100);
}

INSTANTIATE_TEST_SUITE_P(Listed, Font, testing::ValuesIn(listedFonts()),
                         [](const auto& info) { return testName(info.param.path); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Font);

} // namespace
