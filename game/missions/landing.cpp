/*
 * Shared helpers of the landing zones: they find the rocket behind a collider, read or switch the
 * sensor on its outer area, and load the workshop scene.
 */
#include "game/missions/landing.h"

#include "game/flight/player_controller.h"
#include "game/flight/child_layout.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "game/core/scene_names.h"

namespace landing {

namespace {

engine::CapsuleCollider* sensorOf(const engine::SceneObject& rocket) {
  engine::SceneObject* sensor = rocket.child(RocketChild::OuterArea);
  return sensor ? sensor->getComponent<engine::CapsuleCollider>() : nullptr;
}
}  // namespace

PlayerController* rocketOf(const engine::Collider& other) {
  // Only the direct parent is asked, so a collider deeper down in the rocket gives null.
  engine::SceneObject* parent = other.object().parent();
  return parent ? parent->getComponent<PlayerController>() : nullptr;
}

bool landingSensorOn(const engine::SceneObject& rocket) {
  // A rocket without the sensor counts as switched off, and switching it does nothing.
  const engine::CapsuleCollider* sensor = sensorOf(rocket);
  return sensor && sensor->enabled();
}

void setLandingSensor(const engine::SceneObject& rocket, bool on) {
  if (engine::CapsuleCollider* sensor = sensorOf(rocket)) sensor->setEnabled(on);
}

void openWorkshop(engine::Engine& engine) {
  if (!engine.hasScene(scenes::kSpaceBuilder)) {
    engine::log::warning("missions: this build has no workshop scene \"SpaceBuilder\"; the flight goes on");
    return;
  }
  engine.loadScene(scenes::kSpaceBuilder);
}

}  // namespace landing
