#pragma once
// Small pictures drawn by the tests themselves into a resource folder, so no binary fixture is needed.
#include <string>

#include "engine/runtime/runtime.h"
#include "support/temp_folder.h"

namespace render_test {

// Writes into dir:
//   "pic.png"   64x64, four coloured quarters (red, green, blue, yellow) with a white border
//   "mask.png"  128x128, white disc fading to black at the rim
//   "sheet.png" 128x32, four 32x32 cells: red, green, blue, white, each with a dark centre square
//   "photo.png" 96x64, a horizontal grey ramp over a vertical colour ramp
void writePictures(const std::string& dir);
// A test runtime's configuration whose resource folder is the folder, with the pictures written there.
engine::RuntimeConfig pictureConfig(const testing_support::TempFolder& folder);

} // namespace render_test
