#pragma once
// The pictures of the splash, the menu, the loading overlay and the launch ramp, registered
// by path "Sprites/<name>" next to the flight's.

namespace engine {
class Engine;
}

namespace content {

/// Registers the sprites of the scene flow.
void registerSceneFlowSprites(engine::Engine& engine);

}  // namespace content
