#pragma once
// The default mission list: the "MissionDatabase" asset.

namespace engine {
class Engine;
}

namespace content {

/// Registers the mission list a fresh progress record starts from.
void registerMissions(engine::Engine& engine);

}  // namespace content
