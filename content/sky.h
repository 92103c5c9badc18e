#pragma once
// The starry sky behind the splash, the menu and the ramp: their camera and a sprinkle of stars.

#include <cstdint>

#include "engine/math.h"

namespace engine {
class SceneObject;
class Engine;
}  // namespace engine

namespace content::sky {

/// The scene's main camera "Main Camera" looking at `centre`, `halfHeight` world units up and down.
engine::SceneObject& camera(engine::Engine& engine, engine::Vec2 centre, float halfHeight);

/// Objects with this tag are the look of a scene, not its state: the state dump leaves them out.
inline constexpr const char* kSceneryTag = "Scenery";

/// The flight's starry backdrop "StarryBackdrop" riding on `cameraObject`: a few hundred stars in three
/// depths, full at any speed and zoom, sized for a view `viewHalfHeight` world units high each way.
engine::SceneObject& backdrop(engine::SceneObject& cameraObject, float viewHalfHeight, uint32_t seed);

/// `count` twinkling stars under "Stars", spread over `halfSize` around `centre` (the same every run).
void stars(engine::Engine& engine, engine::Vec2 centre, engine::Vec2 halfSize, int count, uint32_t seed);

}  // namespace content::sky
