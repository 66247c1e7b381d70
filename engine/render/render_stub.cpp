// Placeholder until the SDL renderer exists: the runner can call these in any mode.
#include "engine/core/log.h"
#include "engine/render/render.h"

namespace engine {
bool startVideo(Runtime&, const VideoOptions&) { return true; }
bool pumpVideoEvents(Runtime&) { return true; }
void presentFrame(Runtime&) {}
bool saveScreenshot(Runtime&, const std::string& path) {
    log("screenshot: no renderer in this build, " + path + " not written");
    return false;
}
void stopVideo(Runtime&) {}
} // namespace engine
