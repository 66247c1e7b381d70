#pragma once
// Pixel sizes of picture files, read from their headers (PNG and JPEG) without decoding them,
// so an image can be made "at its own size" fast and headless. Sizes are cached by path.
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display.h"

namespace engine {

struct PixelSize {
    int width = 0, height = 0;
};

// A relative path is looked up in the runtime's resource folder. Nothing for a missing or
// unreadable file.
std::optional<PixelSize> imageFileSize(const std::string& path);
// The full path the renderer and the size reader use for a picture path.
std::string resolveResourcePath(const std::string& path);

// An image of the file at its own pixel size; a missing file gives a 0x0 image (drawn as a
// placeholder box) and one console line.
std::shared_ptr<Image> newImage(const std::string& path);

} // namespace engine
