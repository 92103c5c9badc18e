#pragma once
// Registers every scene and asset of the game with an engine.

namespace engine {
class Engine;
}

namespace content {

/// Registers the game's scenes (in build order) and its assets.
void registerGameContent(engine::Engine& engine);

}  // namespace content
