#pragma once
#include "synth.h"

#include <cstdint>
#include <vector>

namespace synth {

// Encodes a finished track as MP3 (LAME, constant bit rate). The file carries the encoder's delay and
// padding in its info frame, so a decoder that honours it gives back exactly the track's samples and
// a loop joins cleanly. Returns no bytes on failure.
std::vector<uint8_t> encodeMp3(const Track& track, int kbps);

} // namespace synth
