#pragma once
// Pixel sizes of picture files, read from their headers (PNG and JPEG) without decoding them,
// so an image can be made "at its own size" fast and headless. Each runtime remembers the sizes it
// read, by full path.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/display/display.h"

namespace engine {

// Nothing for a missing or unreadable file.
std::optional<PixelSize> readImageFileSize(const std::string& fullPath);

// The sizes one runtime read, each file read once.
class ImageSizes {
  public:
    std::optional<PixelSize> get(const std::string& fullPath);

  private:
    std::mutex mutex_;
    std::map<std::string, std::optional<PixelSize>> sizes_;
};

// A relative path is looked up in the host's resource folder (with no host: as it stands).
std::optional<PixelSize> imageFileSize(const HostPtr& host, const std::string& path);

// An image of the file at its own pixel size; a missing file gives a 0x0 image (drawn as a
// placeholder box) and one console line.
std::shared_ptr<Image> newImage(const HostPtr& host, const std::string& path);

} // namespace engine
