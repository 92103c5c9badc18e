#pragma once
// The first screen, "Splash": the game's name and its animated logo.

namespace engine {
class Engine;
}

namespace content {

/// Builds the splash scene into the engine's active scene.
void buildSplashScene(engine::Engine& engine);

}  // namespace content
