/*
 * Separates every pair of the eight layers, then lets just the nine listed pairs meet, so the
 * result doesn't depend on earlier settings.
 */
#include "content/layers.h"

#include "engine/engine.h"
#include "engine/physics.h"

namespace content::layers {

void configure(engine::Engine& engine) {
  auto& world = engine.service<engine::PhysicsWorld>();
  // Must exceed the highest layer number, now 7, or a new layer would miss the clearing.
  constexpr int kCount = 8;
  for (int a = 0; a < kCount; ++a)
    for (int b = 0; b < kCount; ++b) world.setLayersCollide(a, b, false);
  auto meet = [&](int a, int b) { world.setLayersCollide(a, b, true); };
  meet(kDefault, kDefault);
  meet(kDefault, kPickup);
  meet(kDefault, kPlanetZone);
  meet(kDefault, kArrival);
  meet(kSlotArea, kSlot);
  meet(kGeneratorArea, kPlanetZone);
  meet(kRocketArea, kDefault);
  meet(kRocketArea, kPlanetZone);
  meet(kRocketArea, kArrival);
}

}  // namespace content::layers
