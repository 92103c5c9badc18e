#pragma once
// Registers every scene and asset of the game with an engine.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace content {

/// Registers the game's scenes (in build order) and its assets.
void registerGameContent(engine::Engine& engine);

/// The names of the scenes registerGameContent registers, in that order; known without an engine,
/// so a run can be checked before anything is created.
std::vector<std::string> sceneNames();

}  // namespace content
