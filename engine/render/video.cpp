// The runner's video calls over the SDL renderer service.
#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature, so each is asked in
// its own way.
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

// The one call here that makes the Renderer; the others look it up with findService, so a run that
// draws nothing never gains one through them.
bool startVideo(Runtime& rt, const VideoOptions& opt) {
    if (!opt.draw) return true; // nothing to show: the run stays free of SDL video
    if (kLeakChecked) keepGlDriverLoaded();
    return rt.service<Renderer>().open(opt);
}

// False also before startVideo has made a Renderer, when videoFailed is false too: not ready does
// not mean failed.
bool videoReady(Runtime& rt) {
    Renderer* r = rt.findService<Renderer>();
    return r && r->windowReady();
}

bool videoFailed(Runtime& rt) {
    Renderer* r = rt.findService<Renderer>();
    return r && r->failed();
}

void presentFrame(Runtime& rt) {
    Renderer* r = rt.findService<Renderer>();
    if (!r || !r->isOpen()) return;
    r->drawAndPresent();
}

bool saveScreenshot(Runtime& rt, const std::string& path) {
    Renderer* r = rt.findService<Renderer>();
    if (!r || !r->isOpen()) {
        log("screenshot: no video running, " + path + " not written");
        return false;
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!r->readPixels(px, w, h)) {
        log(std::string("screenshot: reading the screen failed: ") + SDL_GetError());
        return false;
    }
    // The surface borrows px instead of copying it, so px must outlive it. Rows are packed at 4
    // bytes a pixel: a width of 1280 gives a pitch of 5120.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("screenshot: " + path + " not written: " + SDL_GetError());
    // Frees only the surface, as px owns the pixels; a null surface is accepted.
    SDL_FreeSurface(s);
    return ok;
}

// The Renderer stays registered as a service after closing, so finding one does not prove that it
// is open.
void stopVideo(Runtime& rt) {
    if (Renderer* r = rt.findService<Renderer>()) r->close();
}

// Without a texture cache the prefix is dropped, not remembered for later.
void keepPicturesApart(Runtime& rt, const std::string& prefix) {
    if (Renderer* r = rt.findService<Renderer>(); r && r->textures()) r->textures()->keepApart(prefix);
}

void releasePictures(Runtime& rt, const std::string& prefix) {
    if (Renderer* r = rt.findService<Renderer>(); r && r->textures()) r->textures()->releaseApart(prefix);
}

size_t pictureBytesApart(Runtime& rt) {
    Renderer* r = rt.findService<Renderer>();
    return r && r->textures() ? r->textures()->apartBytes() : 0;
}

ContentScale contentScale(Runtime& rt) {
    Renderer* r = rt.findService<Renderer>();
    return r && r->isOpen() ? r->contentScale() : ContentScale{};
}

} // namespace engine
