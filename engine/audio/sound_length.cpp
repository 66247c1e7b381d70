// Sound lengths read from file headers, without decoding: what the simulated mixer needs to time plays.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t le32(const Bytes& b, size_t i) {
    return std::uint32_t(b[i]) | std::uint32_t(b[i + 1]) << 8 | std::uint32_t(b[i + 2]) << 16 |
           std::uint32_t(b[i + 3]) << 24;
}
std::uint16_t le16(const Bytes& b, size_t i) {
    return std::uint16_t(b[i] | b[i + 1] << 8);
}
bool tagAt(const Bytes& b, size_t i, const char* tag) {
    size_t n = std::strlen(tag);
    return i + n <= b.size() && std::memcmp(b.data() + i, tag, n) == 0;
}

double wavLength(const Bytes& b) {
    std::uint32_t byteRate = 0;
    for (size_t i = 12; i + 8 <= b.size();) {
        std::uint32_t size = le32(b, i + 4);
        if (tagAt(b, i, "fmt ") && i + 20 <= b.size()) byteRate = le32(b, i + 8 + 8);
        if (tagAt(b, i, "data")) {
            if (byteRate == 0) return -1;
            // A streamed WAV may announce more data than the file holds.
            double bytes = std::min<double>(size, double(b.size() - (i + 8)));
            return bytes * 1000.0 / byteRate;
        }
        // Counted in 64 bits: a chunk size near 4 GB must not wrap the offset back onto this chunk.
        i += 8 + std::uint64_t(size) + (size & 1);
    }
    return -1;
}

// MPEG audio frame header at i: frame size in bytes, samples and sample rate; 0 when none there.
struct MpegFrame {
    size_t size = 0;
    int samples = 0, rate = 0;
};
MpegFrame mpegFrameAt(const Bytes& b, size_t i) {
    if (i + 4 > b.size() || b[i] != 0xFF || (b[i + 1] & 0xE0) != 0xE0) return {};
    int version = (b[i + 1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    int layer = (b[i + 1] >> 1) & 3;   // 1: III, 2: II, 3: I
    int bitrateIndex = b[i + 2] >> 4, rateIndex = (b[i + 2] >> 2) & 3, padding = (b[i + 2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return {};
    static const int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // V1 L1
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // V1 L2
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // V1 L3
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // V2 L1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // V2 L2, L3
    };
    static const int kRates[3] = {44100, 48000, 32000};
    bool v1 = version == 3;
    int table = v1 ? 3 - layer : (layer == 3 ? 3 : 4);
    int bitrate = kBitrates[table][bitrateIndex] * 1000;
    int rate = kRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    MpegFrame f;
    f.rate = rate;
    if (layer == 3) {
        f.samples = 384;
        f.size = size_t((12 * bitrate / rate + padding) * 4);
    } else {
        f.samples = (layer == 1 && !v1) ? 576 : 1152;
        f.size = size_t(f.samples / 8 * bitrate / rate + padding);
    }
    return f;
}

double mp3Length(const Bytes& b) {
    size_t i = 0;
    if (tagAt(b, 0, "ID3") && b.size() >= 10)
        i = 10 + ((b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    // Find the first frame whose successor also parses, so stray sync bytes do not count.
    for (; i + 4 <= b.size(); ++i) {
        MpegFrame f = mpegFrameAt(b, i);
        if (f.size && (i + f.size >= b.size() || mpegFrameAt(b, i + f.size).size)) break;
    }
    double samples = 0;
    int rate = 0;
    bool first = true;
    while (i + 4 <= b.size()) {
        MpegFrame f = mpegFrameAt(b, i);
        if (!f.size) break;
        // An encoder's "Xing"/"Info" frame carries no sound.
        bool info = false;
        if (first)
            for (size_t k = i + 4; k < i + std::min<size_t>(f.size, 64) && !info; ++k)
                info = tagAt(b, k, "Xing") || tagAt(b, k, "Info");
        if (!info) samples += f.samples;
        rate = f.rate;
        first = false;
        i += f.size;
    }
    return rate ? samples * 1000.0 / rate : -1;
}

double oggLength(const Bytes& b) {
    // Sample rate from the first packet (Vorbis or Opus), length from the last page's granule position.
    double rate = 0, preSkip = 0;
    if (tagAt(b, 28, "\x01vorbis") && b.size() >= 44) rate = le32(b, 40);
    if (tagAt(b, 28, "OpusHead") && b.size() >= 40) rate = 48000, preSkip = le16(b, 38);
    if (rate <= 0) return -1;
    for (size_t i = b.size() >= 14 ? b.size() - 14 : 0;; --i) {
        if (tagAt(b, i, "OggS")) {
            double granule = 0;
            for (int k = 7; k >= 0; --k)
                granule = granule * 256 + b[i + 6 + size_t(k)];
            return (granule - preSkip) * 1000.0 / rate;
        }
        if (i == 0) break;
    }
    return -1;
}

} // namespace

double soundFileLengthMs(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return -1;
    auto size = in.tellg();
    if (size <= 0) return -1;
    Bytes b(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(b.data()), size)) return -1;
    return soundLengthMs(b);
}

double soundLengthMs(const std::vector<std::uint8_t>& b) {
    if (tagAt(b, 0, "RIFF") && tagAt(b, 8, "WAVE")) return wavLength(b);
    if (tagAt(b, 0, "OggS")) return oggLength(b);
    return mp3Length(b);
}

} // namespace engine
