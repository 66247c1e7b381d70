// Crowds of small pictures laid on the CPU into one layer look as they do drawn one by one by the GL
// driver, and the layer is laid only where it may be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/render/renderer.h"
#include "engine/render/sprite_layer.h"
#include "scene_fixture.h"

using namespace engine;
using testing_support::captureFrame;
using testing_support::Frame;

namespace {

// A crowd of small turned, tinted and faded pictures, dense enough to be laid and over the screen's
// corner, with a shape in the middle of it (two runs), a clipped part and an added part (neither laid),
// and over it a crowd of small dots and rounded boxes (two runs of shapes, either side of a ringed dot
// that is not laid).
void buildCrowd(Runtime& rt, const GroupPtr& world) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> ux(-10, 640), uy(-10, 360), us(0.06, 0.2), ur(0, 360), uc(0.3, 1);
    auto crowd = [&](const GroupPtr& into, int n, BlendMode mode) {
        for (int i = 0; i < n; ++i) {
            auto s = std::make_shared<Image>("pic.png", 64, 64);
            s->x = ux(rng), s->y = uy(rng);
            s->xScale = us(rng), s->yScale = us(rng);
            s->rotation = ur(rng);
            s->alpha = uc(rng);
            s->setFillColor(uc(rng), uc(rng), uc(rng));
            s->blendMode = mode;
            into->insert(s);
        }
    };
    auto dots = [&](int n) {
        // Close together (over the crowd's middle), so that each run is dense enough to be laid.
        std::uniform_real_distribution<double> ur(1.5, 8), dx(150, 400), dy(100, 300);
        for (int i = 0; i < n; ++i) {
            ObjectPtr d;
            if (i % 5 == 0)
                d = std::make_shared<RoundedRect>(ur(rng) * 2, ur(rng) * 2, 2);
            else
                d = std::make_shared<Circle>(ur(rng));
            d->x = dx(rng), d->y = dy(rng);
            d->rotation = ur(rng) * 40;
            d->alpha = uc(rng);
            d->setFillColor(uc(rng), uc(rng), uc(rng));
            world->insert(d);
        }
    };
    crowd(world, 700, BlendMode::Normal);
    dots(150);
    auto ringed = std::make_shared<Circle>(6);
    ringed->x = 200, ringed->y = 200;
    ringed->strokeWidth = 2;
    world->insert(ringed);
    dots(150);
    auto box = std::make_shared<Rect>(300, 200);
    box->x = 640, box->y = 360;
    box->setFillColor(0.9, 0.5, 0.2, 0.7);
    world->insert(box);
    crowd(world, 500, BlendMode::Normal);
    auto clip = std::make_shared<Container>(400, 300);
    clip->x = 300, clip->y = 250;
    world->insert(clip);
    crowd(clip, 200, BlendMode::Normal);
    crowd(world, 200, BlendMode::Add);
    rt.advance(100);
}

struct Drawn {
    Frame frame;
    Renderer::Stats stats;
};

// With large, a crowd of large turned pictures over one another comes first, in place of the
// background.
Drawn drawCrowd(bool cpuLayers, bool large = false) {
    testing_support::TempFolder folder;
    Runtime rt(render_test::pictureConfig(folder));
    EXPECT_TRUE(testing_support::startOffscreenVideo(rt, VideoOptions{.cpuLayers = cpuLayers}));
    auto world = std::make_shared<Group>();
    rt.stage()->insert(world);
    if (large) {
        std::mt19937 rng(8);
        std::uniform_real_distribution<double> ux(700, 1000), uy(300, 600), us(0.5, 1.5), ur(0, 360);
        for (int i = 0; i < 120; ++i) {
            auto s = std::make_shared<Image>("pic.png", 64, 64);
            s->x = ux(rng), s->y = uy(rng);
            s->xScale = us(rng), s->yScale = us(rng);
            s->rotation = ur(rng);
            s->alpha = 0.8;
            world->insert(s);
        }
    } else {
        auto bg = std::make_shared<Rect>(1280, 720);
        bg->x = 640, bg->y = 360;
        bg->setFillColor(0.16, 0.18, 0.22);
        world->insert(bg);
    }
    buildCrowd(rt, world);
    Drawn d{captureFrame(rt), rt.service<Renderer>().lastFrame()};
    return d;
}

// Pixels of a and b with a colour channel more than 6 apart, and the largest difference.
size_t differingPixels(const Frame& a, const Frame& b, size_t& worst) {
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        size_t d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max<size_t>(d, std::abs(a.rgba[i + k] - b.rgba[i + k]));
        worst = std::max(worst, d);
        differ += d > 6;
    }
    return differ;
}

} // namespace

TEST(CpuLayerTest, CrowdLooksAsTheDriverDrawsIt) {
    Drawn laid = drawCrowd(true), drawn = drawCrowd(false);
    ASSERT_FALSE(laid.frame.empty());
    ASSERT_EQ(laid.frame.rgba.size(), drawn.frame.rgba.size());
    // The two runs of the plain crowd and the two of dots are laid (but for those wholly off the
    // screen); the clipped and the added pictures and the ringed dot are not.
    EXPECT_GT(laid.stats.layered, 1100u + 280u);
    EXPECT_LE(laid.stats.layered, 1200u + 300u);
    EXPECT_EQ(drawn.stats.layered, 0u);
    size_t worst = 0;
    const size_t differ = differingPixels(laid.frame, drawn.frame, worst);
    // Rounding apart, the same pixels: a few edge pixels may fall the other way.
    EXPECT_LT(differ, laid.frame.rgba.size() / 4 / 2000) << "worst channel difference " << worst;
}

TEST(CpuLayerTest, LargePicturesLookAsTheDriverDrawsThem) {
    Drawn laid = drawCrowd(true, true), drawn = drawCrowd(false, true);
    ASSERT_FALSE(laid.frame.empty());
    ASSERT_EQ(laid.frame.rgba.size(), drawn.frame.rgba.size());
    // The large pictures are laid where eight pixels are laid at once.
    EXPECT_GT(laid.stats.layered, (laysWide() ? 1100u + 120u : 1100u) + 280u);
    size_t worst = 0;
    const size_t differ = differingPixels(laid.frame, drawn.frame, worst);
    EXPECT_LT(differ, laid.frame.rgba.size() / 4 / 2000) << "worst channel difference " << worst;
}

TEST(CpuLayerTest, LaysInOrderPremultipliedAndAnyThreadsAlike) {
    // A 2x2 page: opaque red, opaque green, and a transparent column.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0};
    PagePixels page{texels, 2, 2};
    // Upright 4x4 boxes showing one texel each (its centre), at half and full tint.
    auto sprite = [](float x, float y, float u, float v, uint32_t rgba) {
        return PointSprite{x, y, 2, 0, 0, 2, u, v, u, v, rgba};
    };
    std::vector<PointSprite> sprites = {sprite(4, 4, 0.25f, 0.25f, 0x80808080u),   // red at half
                                        sprite(6, 4, 0.25f, 0.75f, 0xffffffffu),   // green over it
                                        sprite(4, 10, 0.75f, 0.25f, 0xffffffffu)}; // transparent
    std::vector<uint8_t> one(12 * 12 * 4, 7), many(12 * 12 * 4, 9);
    laySprites(sprites.data(), sprites.size(), page, {one.data(), 0, 0, 12, 12}, 0, 12);
    auto at = [&](const std::vector<uint8_t>& l, int x, int y) {
        const uint8_t* p = &l[(y * 12 + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(one, 2, 3), (std::array<int, 4>{128, 0, 0, 128})); // red alone, premultiplied
    EXPECT_EQ(at(one, 5, 3), (std::array<int, 4>{0, 255, 0, 255})); // green over red
    EXPECT_EQ(at(one, 4, 10), (std::array<int, 4>{0, 0, 0, 0}));    // nothing shows
    EXPECT_EQ(at(one, 0, 0), (std::array<int, 4>{0, 0, 0, 0}));     // cleared outside every box
    EXPECT_EQ(at(one, 8, 3), (std::array<int, 4>{0, 0, 0, 0}));     // the box's right edge is out
    LayerWorkers workers;
    workers.lay(sprites.data(), sprites.size(), page, {many.data(), 0, 0, 12, 12});
    EXPECT_EQ(one, many);
    // Begun ahead and finished later, or begun twice (the first is finished first): the same layer.
    std::vector<uint8_t> ahead(12 * 12 * 4, 5), twice(12 * 12 * 4, 3);
    workers.begin(sprites.data(), sprites.size(), page, {twice.data(), 0, 0, 12, 12});
    workers.begin(sprites.data(), sprites.size(), page, {ahead.data(), 0, 0, 12, 12});
    workers.finish();
    workers.finish();
    EXPECT_EQ(one, ahead);
    EXPECT_EQ(one, twice);
}

TEST(CpuLayerTest, ShapesCoverThePixelsWhoseCentresTheyHoldInOrder) {
    // A 4x4 square of half red, a triangle of opaque green wound the other way over part of it, and
    // shapes that cover nothing (a line, two corners).
    const std::vector<LayerCorner> corners = {{2, 2},  {6, 2}, {6, 6}, {2, 6}, {4, 4}, {4, 11},
                                              {11, 4}, {1, 9}, {3, 9}, {3, 9}, {8, 8}, {9, 9}};
    const std::vector<LayerShape> shapes = {
        {0, 4, 0x80000080u}, {4, 3, 0xff00ff00u}, {7, 3, 0xffffffffu}, {10, 2, 0xffffffffu}};
    std::vector<uint8_t> one(12 * 12 * 4, 7), many(12 * 12 * 4, 9);
    layShapes(shapes.data(), shapes.size(), corners.data(), {one.data(), 0, 0, 12, 12}, 0, 12);
    auto at = [&](int x, int y) {
        const uint8_t* p = &one[(y * 12 + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<int, 4> none{0, 0, 0, 0}, red{128, 0, 0, 128}, green{0, 255, 0, 255};
    EXPECT_EQ(at(2, 2), red);
    EXPECT_EQ(at(5, 3), red);
    EXPECT_EQ(at(6, 3), none); // centre 6.5 lies right of the square
    EXPECT_EQ(at(1, 3), none);
    EXPECT_EQ(at(3, 6), none);
    EXPECT_EQ(at(4, 4), green); // green over red
    EXPECT_EQ(at(5, 5), green);
    EXPECT_EQ(at(8, 4), green);
    EXPECT_EQ(at(8, 8), none); // past the triangle's long edge
    EXPECT_EQ(at(2, 8), none);
    LayerWorkers workers;
    workers.lay(shapes.data(), shapes.size(), corners.data(), {many.data(), 0, 0, 12, 12});
    EXPECT_EQ(one, many);
}

TEST(CpuLayerTest, WideAndNarrowLayingLayTheSameBytes) {
    // Turned, stretched and tinted pictures of a page with soft edges, laid over one another in spans
    // of every length, some reaching past the layer's edges.
    std::vector<uint8_t> page(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &page[(y * 32 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8), p[1] = static_cast<uint8_t>(y * 16), p[2] = 90;
            p[3] = static_cast<uint8_t>(std::clamp(300 - 40 * std::hypot(x % 16 - 7.5, y - 7.5), 0.0, 255.0));
        }
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ux(-8, 72), us(0.5, 14), ur(0, 6.283), uc(0, 1);
    std::vector<PointSprite> sprites;
    for (int i = 0; i < 400; ++i) {
        const double turn = ur(rng), w = us(rng), h = us(rng);
        const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
        const auto a = static_cast<uint32_t>(uc(rng) * 255);
        const auto tint = [&] { return static_cast<uint32_t>(uc(rng) * a); };
        const float u0 = i % 2 ? 0.5f : 0.0f;
        sprites.push_back({static_cast<float>(ux(rng)), static_cast<float>(ux(rng)),
                           static_cast<float>(c * w), static_cast<float>(s * w), static_cast<float>(-s * h),
                           static_cast<float>(c * h), u0, 0, u0 + 0.5f, 1,
                           tint() | tint() << 8 | tint() << 16 | a << 24});
    }
    std::vector<uint8_t> wide(64 * 64 * 4), narrow(64 * 64 * 4);
    LayerWorkers workers;
    workers.lay(sprites.data(), sprites.size(), {page.data(), 32, 16}, {wide.data(), 0, 0, 64, 64});
    allowWideLaying(false);
    workers.lay(sprites.data(), sprites.size(), {page.data(), 32, 16}, {narrow.data(), 0, 0, 64, 64});
    allowWideLaying(true);
    EXPECT_EQ(wide, narrow);
    EXPECT_GT(std::count(wide.begin(), wide.end(), 0), 0);
    EXPECT_LT(std::count(wide.begin(), wide.end(), 0), static_cast<long>(wide.size() / 2));
}
