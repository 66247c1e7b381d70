// A sprite-sheet descriptor (images/boots/bat_color_sheet.json and the like) as the character
// gallery loads it, with a picture beside it.
#include "harness.h"
#include "libraries/runtime/runtime.h"
#include "libraries/sheetDescriptor/sheetDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    fuzz::writeScratch("res/images/fuzz_sheet.json", fuzz::text(data, size));
    fuzz::writeScratch("res/images/fuzz_sheet.png", "");
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    auto d = game::loadSheetDescriptor("images/fuzz_sheet");
    if (!d) return 0;
    int frames = static_cast<int>(d->getSheet()->frames.size());
    fuzz::require(d->playableFrames() >= 0 && d->playableFrames() <= frames,
                  "playable frames within the sheet");
    for (const auto& [name, number] : d->frameIndex)
        fuzz::require(number >= 1 && d->getFrameIndex(name) == number, "frame numbers count from 1");
    return 0;
}
