// Every listed picture exists, loads, and has the size the screens expect.
#include "resource_lists.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

class Picture : public testing::TestWithParam<PictureEntry> {};

// The null check is an ASSERT, so a failed load ends the test before the surface is read; the size
// checks are EXPECTs, so both sides get reported and the surface is still freed.
TEST_P(Picture, LoadsAtItsSize) {
    const PictureEntry& e = GetParam();
    SDL_Surface* s = IMG_Load(resourcePath(e.path).c_str());
    ASSERT_NE(s, nullptr) << e.path << ": " << IMG_GetError();
    EXPECT_EQ(s->w, e.width) << e.path;
    EXPECT_EQ(s->h, e.height) << e.path;
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Listed, Picture, testing::ValuesIn(listedPictures()),
                         [](const auto& info) { return testName(info.param.path); });
// Without this, GoogleTest reports a failure when no list names a picture.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Picture);

} // namespace
