/*
 * Writes WAV files of pure silence, header first, with numbers in little-endian order as the
 * format demands.
 */
#include "support/sound_fixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace testing_support {
namespace {
void put16(std::ofstream& o, int v) {
    o.put(char(v & 0xFF)).put(char((v >> 8) & 0xFF));
}
void put32(std::ofstream& o, std::uint32_t v) {
    put16(o, int(v & 0xFFFF)), put16(o, int(v >> 16));
}
} // namespace

void writeSilentWav(const std::string& path, int ms) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // At 8000 samples a second and two bytes each, 200 ms gives 1600 samples, or 3200 bytes.
    std::uint32_t bytes = std::uint32_t(8000 * ms / 1000 * 2);
    std::ofstream o(path, std::ios::binary);
    o << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(o, 36 + bytes);
    o << "WAVEfmt ";
    put32(o, 16), put16(o, 1), put16(o, 1), put32(o, 8000), put32(o, 16000), put16(o, 2), put16(o, 16);
    o << "data";
    put32(o, bytes);
    o << std::string(bytes, '\0');
}

} // namespace testing_support
