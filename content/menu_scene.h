#pragma once
// The main menu, "Menu": the big play button, the sound and music switches, the guide's
// greeting, rocks to drop with a tap, the badge collection and the way to the maker's games.

namespace engine {
class Engine;
}

namespace content {

/// Builds the menu scene into the engine's active scene.
void buildMenuScene(engine::Engine& engine);

}  // namespace content
