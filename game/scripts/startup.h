#pragma once
// The game's start-up in its fixed order, and the listeners that live for the whole run.
#include "engine/network/network.h"

namespace game {

// Runs the start-up on the current runtime; the loading scene follows 5 ms later.
void startGame();

// The module load order: texts, level table, ad cap, ..., game.
void loadGameModules();

// The global listeners (registered by startGame, callable by tests).
bool onBackKey(engine::Event& e);
bool onSystemEvent(engine::Event& e);
bool onOrientation(engine::Event& e);
// The window's "resize": the screen is laid out again for the new scale factors, orientation kept.
bool onResize(engine::Event& e);
void networkListenerGetAdsData(const engine::NetworkReply& reply);

} // namespace game
