// The location reply's body as the loading scene reads the player's country from it.
#include "harness.h"
#include "scripts/load_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto language = game::languageOfLocationReply(std::string(fuzz::text(data, size)));
    fuzz::require(!language || *language == "vi" || *language == "en", "the language is vi or en");
    return 0;
}
