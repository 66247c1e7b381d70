#pragma once
// What the menu needs of the activity feed's screens until they are in: the feed overlay
// "activity.activity" (its name and a way back).

namespace libActivity {

// Registers the feed overlay "activity.activity" with the scene manager.
void registerActivityOverlay();

} // namespace libActivity
