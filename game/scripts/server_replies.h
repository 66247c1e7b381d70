#pragma once
// What the start-up reads from the game server's replies: the ad flags of the ad configuration and
// the player's country. Only this file parses them, so the scenes that ask need no JSON of their own.
#include <optional>
#include <string>
#include <string_view>

#include "libAdmob/adsSetup.h"

namespace game {

// The ad flags of a configuration reply; nothing when the body is not a JSON object. A key the reply
// lacks (or holds null) leaves its flag unset; values are taken as text as they stand, and krdads as
// a number, or a text that reads as a number to its end.
std::optional<libAdmob::AdFlags> readAdFlags(std::string_view body);

// The "country" of a location reply: nothing when the body is not a JSON object or has no such key,
// an empty text when the value is not a text.
std::optional<std::string> readCountry(std::string_view body);

} // namespace game
