// What keeps the GL driver's work small: atlas pages, picture outlines, long batches, culling.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>

#include "engine/display/text.h"
#include "engine/render/atlas.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"
#include "scene_fixture.h"

using namespace engine;
using render_test::SceneTest;
using testing_support::captureFrame;

namespace {

struct Rgba {
    int w, h;
    std::vector<uint8_t> px;
    Rgba(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t& alpha(int x, int y) { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

bool inside(const std::vector<Point>& poly, double x, double y) {
    // Convex: on the same side of every edge.
    int sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Point a = poly[i], b = poly[(i + 1) % poly.size()];
        double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (std::abs(c) < 1e-9) continue;
        int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

} // namespace

TEST(AtlasPacker, PlacesWithoutOverlapAndSaysWhenFull) {
    auto fill = [](AtlasPacker& page, const std::vector<std::pair<int, int>>& sizes) {
        std::vector<SDL_Rect> placed;
        for (auto [w, h] : sizes) {
            int x = -1, y = -1;
            if (!page.place(w, h, x, y)) return false;
            SDL_Rect r{x, y, w, h};
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= page.width() && y + h <= page.height());
            for (const SDL_Rect& o : placed)
                EXPECT_FALSE(SDL_HasIntersection(&r, &o)) << w << "x" << h << " over another";
            placed.push_back(r);
        }
        return true;
    };
    // Sixteen quarters of a quarter fill the page exactly; then nothing more fits.
    AtlasPacker tight(64, 64);
    EXPECT_TRUE(fill(tight, std::vector<std::pair<int, int>>(16, {16, 16})));
    int x, y;
    EXPECT_FALSE(tight.place(1, 1, x, y));
    // Mixed sizes share a page; what is larger than the page never fits.
    AtlasPacker mixed(256, 256);
    EXPECT_TRUE(
        fill(mixed, {{100, 30}, {20, 90}, {130, 12}, {64, 64}, {256, 5}, {12, 12}, {7, 120}, {90, 40}}));
    EXPECT_FALSE(mixed.place(257, 1, x, y));
    EXPECT_FALSE(mixed.place(0, 4, x, y));
}

TEST(PictureOutline, HugsADiscAndKeepsEveryVisibleTexel) {
    Rgba disc(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            disc.alpha(x, y) = std::hypot(x - 31.5, y - 31.5) <= 28 ? 255 : 0;
    Outline o = traceOutline(disc.px.data(), 64, 64, 64 * 4);
    ASSERT_FALSE(o.empty());
    EXPECT_LE(o.corners.size(), 8u);
    EXPECT_LT(polygonArea(o.corners), 0.75 * 64 * 64);
    // Linear sampling reaches half a texel past each visible texel: all of that lies inside.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (disc.alpha(x, y))
                for (double dx : {-0.5, 1.5})
                    for (double dy : {-0.5, 1.5}) {
                        double px = std::clamp(x + dx, 0.0, 64.0), py = std::clamp(y + dy, 0.0, 64.0);
                        EXPECT_TRUE(inside(o.corners, px, py)) << x << "," << y;
                    }
    for (Point c : o.corners) {
        EXPECT_GE(c.x, 0);
        EXPECT_LE(c.x, 64);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.y, 64);
    }
    // The triangles cover the polygon exactly once.
    ASSERT_EQ(o.triangles.size(), (o.corners.size() - 2) * 3);
    double area = 0;
    for (size_t i = 0; i < o.triangles.size(); i += 3)
        area += polygonArea(
            {o.corners[o.triangles[i]], o.corners[o.triangles[i + 1]], o.corners[o.triangles[i + 2]]});
    EXPECT_NEAR(area, polygonArea(o.corners), 1e-6);
}

TEST(PictureOutline, RectanglesWhenNothingIsGainedAndNothingWhenNothingShows) {
    Rgba full(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            full.alpha(x, y) = 200;
    EXPECT_TRUE(traceOutline(full.px.data(), 16, 16, 64).empty());
    Rgba none(16, 16);
    Outline o = traceOutline(none.px.data(), 16, 16, 64);
    EXPECT_TRUE(o.invisible);
    // One visible texel in a corner: a small polygon there.
    none.alpha(0, 15) = 1;
    Outline corner = traceOutline(none.px.data(), 16, 16, 64);
    ASSERT_FALSE(corner.empty());
    EXPECT_LT(polygonArea(corner.corners), 4.0);
    EXPECT_TRUE(inside(corner.corners, 0.5, 15.5));
}

TEST_F(SceneTest, PicturesAndShapesInTurnStayInOneBatch) {
    for (int i = 0; i < 40; ++i) {
        ObjectPtr o;
        if (i % 4 == 0)
            o = std::make_shared<Image>("pic.png", 40, 40);
        else if (i % 4 == 1)
            o = std::make_shared<Image>(ImageSheet::grid("sheet.png", 32, 32, 4, 128, 32), i % 4, 32, 32);
        else if (i % 4 == 2)
            o = std::make_shared<Circle>(12);
        else
            o = std::make_shared<Image>("photo.png", 48, 32);
        add(o, 40 + i * 30, 100 + (i % 7) * 60);
    }
    captureFrame(*rt); // the first frame also fills the atlas
    captureFrame(*rt);
    Renderer::Stats s = rt->service<Renderer>().lastFrame();
    EXPECT_EQ(s.draws, 1u);
    EXPECT_EQ(rt->service<Renderer>().textures()->pageCount(), 1u);
    // Far off the screen, or out of sight beyond the edge of its clip: nothing reaches the GL driver.
    for (int i = 0; i < 100; ++i)
        add(std::make_shared<Image>("pic.png", 40, 40), -500 - i, 300);
    auto clip = add(std::make_shared<Container>(100, 100), 640, 360);
    add(std::make_shared<Rect>(20, 20), 200, 0, clip);
    captureFrame(*rt);
    EXPECT_EQ(rt->service<Renderer>().lastFrame().triangles, s.triangles);
}

TEST_F(SceneTest, APictureDrawnByItsOutlineShowsWhatItsRectangleShows) {
    // The mask picture is a disc fading out to black at its rim: transparent nowhere, so write one
    // that is, and draw it once whole (by its outline) and once as the single frame of a sheet (a
    // plain rectangle).
    Rgba disc(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            double d = std::hypot(x - 47.5, y - 47.5);
            uint8_t* p = &disc.px[(static_cast<size_t>(y) * 96 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 2), p[1] = static_cast<uint8_t>(255 - y * 2), p[2] = 160;
            p[3] = d < 36 ? 255 : d < 44 ? static_cast<uint8_t>((44 - d) * 30) : 0;
        }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(disc.px.data(), 96, 96, 32, 96 * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (folder.path() + "/disc.png").c_str()), 0);
    SDL_FreeSurface(s);
    auto shot = [&](ObjectPtr o) {
        o->rotation = 33;
        o->xScale = 2.3, o->yScale = 1.7;
        o->alpha = 0.8;
        auto placed = add(o, 640, 360);
        auto f = captureFrame(*rt);
        placed->removeSelf();
        return f;
    };
    auto whole = shot(std::make_shared<Image>("disc.png", 96, 96));
    ASSERT_NE(rt->service<Renderer>().textures()->get("disc.png").outline, nullptr);
    auto rect = shot(std::make_shared<Image>(ImageSheet::grid("disc.png", 96, 96, 1, 96, 96), 0, 96, 96));
    ASSERT_EQ(whole.rgba.size(), rect.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < whole.rgba.size(); ++i)
        worst = std::max(worst, std::abs(whole.rgba[i] - rect.rgba[i]));
    EXPECT_LE(worst, 1);
}

TEST_F(SceneTest, ASmallPictureDrawnAsAPointShowsWhatItsTrianglesShow) {
    // The same small, turned and squeezed picture twice: the first after a text (a draw of its own, so
    // the picture starts a draw of points), the second after a shape of its own look (so it stays in
    // that draw of triangles).
    auto text = std::make_shared<Text>(rt->host(), TextOptions{.text = "x", .fontSize = 12});
    add(text, 40, 40);
    auto picture = [&](double x) {
        auto p = add(std::make_shared<Image>("photo.png", 6, 4), x, 300);
        p->rotation = 27;
        p->xScale = 0.9;
        p->alpha = 0.7;
    };
    picture(400);
    add(std::make_shared<Rect>(2, 2), 700, 100)->setFillColor(0.16, 0.18, 0.22);
    picture(800);
    captureFrame(*rt); // the first frame also fills the atlas
    auto f = captureFrame(*rt);
    EXPECT_EQ(rt->service<Renderer>().lastFrame().points, 1u);
    int worst = 0, lit = 0;
    for (int y = 280; y < 320; ++y)
        for (int x = -20; x < 20; ++x) {
            auto a = f.at(400 + x, y), b = f.at(800 + x, y);
            lit += a[0] + a[1] + a[2] > 200;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(a[c] - b[c]));
        }
    EXPECT_GT(lit, 10);
    EXPECT_LE(worst, 1);
}
