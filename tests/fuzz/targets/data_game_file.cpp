// The save file "data_game.sys" as the start-up restores it.
#include "save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::restoreSaveFile("data_game.sys", data, size);
    return 0;
}
