#pragma once
// Recipe pieces more than one table of sounds uses.
#include <cstdint>

#include "synth.h"

namespace sounds {

// A struck sound's envelope: at once to full, then down over `decay` to a low sustain.
synth::Envelope hit(double decay, double release = 0.05);
// A dull blow: a falling tone from `from` to `to` Hz with a burst of crunch.
synth::Track thud(double seconds, double from, double to, double crunch);
// Deep rumbling with crumbles of rock, `strength` 0 to 1.
synth::Track rumble(double seconds, double strength, uint64_t seed);

} // namespace sounds
