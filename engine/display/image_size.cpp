/*
 * Finds a picture's pixel size from its first header bytes and builds images of that size. A file
 * is tried as PNG, then as JPEG, by content and not by file extension. ImageSizes puts a locked
 * cache in front of this; newImage asks the host when there is one and otherwise reads the file
 * directly.
 */
#include "engine/display/image_size.h"

#include <algorithm>
#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

unsigned be16(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}
unsigned be32(const unsigned char* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

// The 24 bytes are the 8-byte signature, the chunk length, the "IHDR" tag at 12, then width at 16
// and height at 20, both big-endian.
std::optional<PixelSize> readPng(std::ifstream& f) {
    unsigned char h[24];
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(h), 24)) return std::nullopt;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR")
        return std::nullopt;
    return PixelSize{static_cast<int>(be32(h + 16)), static_cast<int>(be32(h + 20))};
}

std::optional<PixelSize> readJpeg(std::ifstream& f) {
    f.seekg(0);
    unsigned char m[2];
    if (!f.read(reinterpret_cast<char*>(m), 2) || m[0] != 0xFF || m[1] != 0xD8) return std::nullopt;
    // Walk the segments to the first start-of-frame marker, which holds the size.
    for (int guard = 0; guard < 1000; ++guard) {
        unsigned char seg[4];
        if (!f.read(reinterpret_cast<char*>(seg), 4) || seg[0] != 0xFF) return std::nullopt;
        unsigned marker = seg[1], len = be16(seg + 2);
        // The length counts its own two bytes, so less than 2 is malformed, and the unsigned len -
        // 2 below would wrap to a huge skip.
        if (len < 2) return std::nullopt;
        // C4, C8 and CC lie in the same range but are not frame headers, so they are skipped like
        // other segments.
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            unsigned char d[5];
            if (!f.read(reinterpret_cast<char*>(d), 5)) return std::nullopt;
            // One precision byte comes first, then height before width: 08 01 E0 02 80 means 640
            // wide and 480 high.
            return PixelSize{static_cast<int>(be16(d + 3)), static_cast<int>(be16(d + 1))};
        }
        f.seekg(len - 2, std::ios::cur);
    }
    return std::nullopt;
}

} // namespace

std::optional<PixelSize> readImageFileSize(const std::string& fullPath) {
    std::ifstream f(fullPath, std::ios::binary);
    if (!f) return std::nullopt;
    auto size = readPng(f);
    if (size) return size;
    // A file shorter than 24 bytes leaves the stream failed, and the JPEG reader's seek and reads
    // would then fail too.
    f.clear();
    return readJpeg(f);
}

std::optional<PixelSize> ImageSizes::get(const std::string& fullPath) {
    std::lock_guard lock(mutex_);
    auto it = sizes_.find(fullPath);
    if (it != sizes_.end()) return it->second;
    // Failures are remembered too, so a file that appears later still counts as missing. The lock
    // is held during the read, so two threads asking for one file read it once.
    return sizes_[fullPath] = readImageFileSize(fullPath);
}

std::optional<PixelSize> imageFileSize(const HostPtr& host, const std::string& path) {
    return host ? host->imageSize(path) : readImageFileSize(path);
}

std::shared_ptr<Image> newImage(const HostPtr& host, const std::string& path) {
    auto size = imageFileSize(host, path);
    if (!size && host)
        host->logOnce("image:" + path, "image: cannot read " + path);
    else if (!size)
        log("image: cannot read " + path);
    auto image = std::make_shared<Image>(path, size ? size->width : 0, size ? size->height : 0);
    image->setHost(host);
    return image;
}

} // namespace engine
