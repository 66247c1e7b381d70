/*
 * Draws pictures through an offscreen renderer and checks what its texture cache decoded, baked,
 * shared and logged. A fixture owns the runtime and collects log lines, while the cache itself is
 * reached through the renderer service. The last test needs no window and runs the filters
 * directly on a three-pixel surface.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "pictures.h"
#include "support/frame.h"
#include "support/temp_folder.h"

using namespace engine;

namespace {

struct TextureTest : ::testing::Test {
    testing_support::TempFolder folder;
    std::unique_ptr<Runtime> rt;
    std::vector<std::string> lines;
    void SetUp() override {
        auto cfg = render_test::pictureConfig(folder);
        rt = std::make_unique<Runtime>(cfg);
        ASSERT_TRUE(testing_support::startOffscreenVideo(*rt));
        // Set after the video has started, so lines from a successful start are not collected.
        setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the runtime and the line list go
        // away.
        setLogSink(nullptr);
        rt.reset();
    }
    TextureCache& cache() { return *rt->service<Renderer>().textures(); }
};

} // namespace

TEST_F(TextureTest, EachPictureIsDecodedOnceHoweverOftenItIsDrawn) {
    for (int i = 0; i < 50; ++i) {
        auto img = std::make_shared<Image>("pic.png", 32, 32);
        img->x = 20 + i * 20, img->y = 100;
        rt->stage()->insert(img);
    }
    // A sprite cut from the same file must share the entry that the fifty plain images use.
    auto sprite = std::make_shared<Image>(ImageSheet::grid("pic.png", 32, 32, 4, 64, 64), 2, 32, 32);
    rt->stage()->insert(sprite);
    testing_support::captureFrame(*rt);
    testing_support::captureFrame(*rt);
    EXPECT_EQ(cache().decodeCount(), 1);
    EXPECT_EQ(cache().size(), 1u);
    const TextureInfo& a = cache().get("pic.png");
    // Comparing addresses shows that both calls return the same cache entry, not two equal ones.
    EXPECT_EQ(&a, &cache().get("pic.png"));
    EXPECT_EQ(a.w, 64);
}

TEST_F(TextureTest, FilteredVersionsAreBakedOnceAndReuseTheDecodedPicture) {
    cache().get("photo.png");
    const TextureInfo& g1 = cache().filtered("photo.png", FillFilter::Grayscale, {}, {});
    const TextureInfo& g2 = cache().filtered("photo.png", FillFilter::Grayscale, {}, {});
    const TextureInfo& d = cache().filtered("photo.png", FillFilter::Duotone, {0, 0, 0.5, 1}, {1, 1, 0, 1});
    EXPECT_EQ(&g1, &g2);
    // Distinct pictures, though they may share an atlas page.
    EXPECT_TRUE(g1.tex != d.tex || g1.u0 != d.u0 || g1.v0 != d.v0);
    EXPECT_LE(cache().decodeCount(), 2); // once for the plain texture, once kept for the bakes
    // New colours need a new bake, but it must start from the decoded picture already kept, so the
    // count stays at 2 or less.
    cache().filtered("photo.png", FillFilter::Duotone, {1, 0, 0, 1}, {1, 1, 1, 1});
    EXPECT_LE(cache().decodeCount(), 2);
}

TEST_F(TextureTest, MissingPictureDrawsABoxAndIsReportedOnce) {
    auto img = std::make_shared<Image>("images/nothing.png", 100, 60);
    img->x = 640, img->y = 360;
    rt->stage()->insert(img);
    auto f = testing_support::captureFrame(*rt);
    // The second frame would add another log line if the report were made per draw.
    testing_support::captureFrame(*rt);
    // The box is 100 wide around x = 640 and ends at 690, so 700 is outside it.
    auto inside = f.at(640, 360), outside = f.at(640 + 60, 360);
    EXPECT_GT(inside[0], 100);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("images/nothing.png") != std::string::npos; }),
        1);
    EXPECT_TRUE(cache().get("../outside.png").missing); // paths never climb out of the resource folder
}

TEST(Filters, GreyscaleAndDuotoneMapLuminance) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<Uint8*>(s->pixels);
    // Three RGBA pixels: opaque black, half-transparent white and opaque red.
    const Uint8 src[12] = {0, 0, 0, 255, 255, 255, 255, 128, 255, 0, 0, 255};
    std::copy(src, src + 12, p);
    // The filter works in place, so greyscale runs on a copy and the duotone below still starts
    // from the original pixels.
    SDL_Surface* g = SDL_DuplicateSurface(s);
    applyFilter(g, FillFilter::Grayscale, {}, {});
    auto* q = static_cast<Uint8*>(g->pixels);
    // 0.299 * 255 = 76.2, stored as 76 in each colour channel.
    EXPECT_EQ(q[8], 76); // red weighs 0.299
    EXPECT_EQ(q[9], 76);
    EXPECT_EQ(q[7], 128); // alpha untouched
    applyFilter(s, FillFilter::Duotone, {0, 0, 1, 1}, {1, 1, 0, 1});
    EXPECT_EQ(p[0], 0); // black takes the dark colour
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[4], 255); // white takes the light colour
    EXPECT_EQ(p[6], 0);
    SDL_FreeSurface(g);
    SDL_FreeSurface(s);
}
