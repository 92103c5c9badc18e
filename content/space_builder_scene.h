#pragma once
// The workshop scene, "SpaceBuilder": the spaceship on its turntable, the catalogue panels,
// the market, the power and level, and the way to the launch.

namespace engine {
class Engine;
}

namespace content {

/// Builds the workshop scene into the engine's active scene.
void buildSpaceBuilderScene(engine::Engine& engine);

}  // namespace content
