#pragma once
// What the widgets take from the game when a caller leaves it out: the bitmap font of the toast and
// the text field, and the switch that silences the focus cursor. The game's start-up sets them from
// its shared state; until it does, the widgets use Arial and play their sounds.
#include <functional>
#include <string>

#include "libraries/libBmf/libBmf.h"

namespace libUI {

struct Defaults {
    std::string font = "Arial";    // display name of a registered bitmap font
    std::function<bool()> soundOn; // asked before each sound; none set: sounds play
};

// This run's defaults (each runtime has its own).
Defaults& defaults();

// The font given, or the default font when none was given.
libBmf::FontRef fontOrDefault(const libBmf::FontRef& given);
// Whether the widgets' sounds are on now.
bool soundOn();

} // namespace libUI
