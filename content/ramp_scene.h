#pragma once
// The launch countdown, "Ramp": the carried spaceship on its ramp, a big 3, 2, 1 and lift-off.

namespace engine {
class Engine;
}

namespace content {

/// Builds the ramp scene into the engine's active scene.
void buildRampScene(engine::Engine& engine);

}  // namespace content
