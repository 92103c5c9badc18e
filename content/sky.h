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

/// `count` twinkling stars under "Stars", spread over `halfSize` around `centre` (the same every run).
void stars(engine::Engine& engine, engine::Vec2 centre, engine::Vec2 halfSize, int count, uint32_t seed);

}  // namespace content::sky
