#pragma once
// Sound files for tests: silent WAVs whose length the audio service reads from their headers.
#include <string>

namespace testing_support {

// A silent 8 kHz mono 16-bit WAV of the given length, with its folders made.
void writeSilentWav(const std::string& path, int ms);

} // namespace testing_support
