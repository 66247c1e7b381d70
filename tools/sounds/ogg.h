#pragma once
#include "synth.h"

#include <cstdint>
#include <vector>

namespace synth {

// Encodes a finished track as Ogg Vorbis (libvorbis, variable bit rate at the given quality, 0 to 1),
// the format of the platform that takes no MP3. Vorbis keeps exact sample positions, so a decoder
// gives back exactly the track's samples and a loop joins cleanly. Returns no bytes on failure.
std::vector<uint8_t> encodeOgg(const Track& track, float quality);

} // namespace synth
