#pragma once
// The flight scene, "Space Scene".

namespace engine {
class Engine;
}

namespace content {

/// Builds the flight scene into the engine's active scene.
void buildSpaceScene(engine::Engine& engine);

}  // namespace content
