#pragma once
// The scenes of the game by their names, registered with the scene manager.
#include <string>

namespace game {

// Registers every scene: "scripts.load", "scripts.reload", "scripts.playgame" and the screens.
void registerScenes();

// The game server's address for a path (the path alone when no server is configured, which fails at once).
std::string serverAddress(const std::string& path);

} // namespace game
