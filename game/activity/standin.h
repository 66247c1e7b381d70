#pragma once
// What the menu needs of the activity feed until the feed itself is in: the unread count, the
// sign-out of the reset, and the feed overlay "activity.activity" (its name and a way back).
#include <functional>
#include <optional>

#include "engine/core/value.h"

namespace libActivity {

// The number of unread comments, answered on the next frame: 0 while nobody is logged in. An
// answer without a count (none) leaves the badge as it was.
using CountAnswer = std::function<void(std::optional<engine::Value> count)>;
void countCommentNotRead(CountAnswer onDone);
// Forgets the player and signs out of the social network (nobody is signed in here).
void clearUser();

// Registers the feed overlay "activity.activity" with the scene manager.
void registerActivityOverlay();

} // namespace libActivity
