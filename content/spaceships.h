#pragma once
// The spaceship prefabs: "Spaceships/Spaceship<n>", one per hull of the catalogue.

namespace engine {
class Engine;
}

namespace content {

/// Registers the spaceship prefabs.
void registerSpaceships(engine::Engine& engine);

}  // namespace content
