#pragma once
// The three save-file targets: the input is what one save file holds when the game starts. The
// start-up restores all three files and writes them back; whatever the input, each file then holds
// the kind of JSON value the game wrote (a record, or the list of progress records) and the values
// in `global` keep their ranges.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {
// name: "setting.sys", "data_game.sys" or "data_level.sys".
void restoreSaveFile(const std::string& name, const std::uint8_t* data, std::size_t size);
} // namespace fuzz
