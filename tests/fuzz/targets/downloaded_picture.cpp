// A downloaded avatar or preview as the feed checks it before decoding: only a PNG or JPEG whose
// header gives at most 4096 x 4096 pixels passes.
#include <cstdint>
#include <vector>

#include "activity/libFunction.h"
#include "harness.h"

namespace {
std::uint32_t be(const std::vector<std::uint8_t>& b, size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | b[at + i];
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    std::vector<std::uint8_t> bytes(data, data + size);
    if (!activity::libFunction::isSafePicture(bytes)) return 0;
    bool png = size >= 24 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    bool jpeg = size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8;
    fuzz::require(png || jpeg, "only a PNG or a JPEG passes");
    if (png) {
        std::uint32_t w = be(bytes, 16, 4), h = be(bytes, 20, 4);
        fuzz::require(w >= 1 && h >= 1 && w <= 4096 && h <= 4096, "a passed PNG is at most 4096 x 4096");
    }
    return 0;
}
