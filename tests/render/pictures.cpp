/*
 * Paints the test pictures in code and saves them as PNG files. Each picture is a function from
 * pixel position to colour, which one helper runs over a surface. The configuration is returned
 * only after the files are written, so a runtime built from it can load them at once.
 */
#include "pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <functional>

namespace render_test {
namespace {

void write(const std::string& path, int w, int h, const std::function<SDL_Color(int, int)>& px) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SDL_Color c = px(x, y);
            // RGBA32 means bytes in the order R, G, B, A on any machine. Rows are pitch bytes
            // apart, which may be more than w * 4.
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

} // namespace

void writePictures(const std::string& dir) {
    write(dir + "/pic.png", 64, 64, [](int x, int y) -> SDL_Color {
        if (x < 3 || y < 3 || x > 60 || y > 60) return {255, 255, 255, 255};
        if (y < 32) return x < 32 ? SDL_Color{220, 30, 30, 255} : SDL_Color{30, 200, 40, 255};
        return x < 32 ? SDL_Color{30, 60, 220, 255} : SDL_Color{240, 220, 30, 255};
    });
    write(dir + "/mask.png", 128, 128, [](int x, int y) -> SDL_Color {
        double d = std::hypot(x - 63.5, y - 63.5) / 64;
        // White out to a third of the radius, then fading to black at the rim: d 0.5 gives 0.75 *
        // 255, rounded to 191.
        auto v = static_cast<Uint8>(std::lround(std::clamp(1.5 - 1.5 * d, 0.0, 1.0) * 255));
        return {v, v, v, 255};
    });
    write(dir + "/sheet.png", 128, 32, [](int x, int y) -> SDL_Color {
        int cell = x / 32, cx = x % 32;
        if (cx >= 12 && cx < 20 && y >= 12 && y < 20) return {20, 20, 20, 255};
        const SDL_Color c[4] = {
            {230, 40, 40, 255}, {40, 200, 60, 255}, {40, 70, 230, 255}, {250, 250, 250, 255}};
        return c[cell];
    });
    write(dir + "/photo.png", 96, 64, [](int x, int y) -> SDL_Color {
        // Dividing by the last index, 95 or 63, makes each ramp reach 255.
        auto g = static_cast<Uint8>(x * 255 / 95);
        auto v = static_cast<Uint8>(y * 255 / 63);
        return {static_cast<Uint8>((g + v) / 2), g, static_cast<Uint8>(255 - v), 255};
    });
}

engine::RuntimeConfig pictureConfig(const testing_support::TempFolder& folder) {
    writePictures(folder.path());
    auto cfg = testing_support::testConfig(folder);
    cfg.resourceDir = folder.path();
    return cfg;
}

} // namespace render_test
