// The save file "setting.sys" as the start-up restores it.
#include "save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::restoreSaveFile("setting.sys", data, size);
    return 0;
}
