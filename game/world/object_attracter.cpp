#include "game/world/object_attracter.h"

#include "game/core/flight_context.h"
#include "engine/log.h"
#include "engine/physics.h"

void ObjectAttracter::onFrame() {
  engine::SceneObject* pulled = attractedTo.get();
  if (!pulled) return;
  auto* body = pulled->getComponent<engine::Rigidbody>();
  if (!body) return;
  const engine::Vec2 towardsUs = object().position().xy() - pulled->position().xy();
  body->addForce(towardsUs * strengthOfAttraction);
}

void ObjectAttracter::onTriggerEnter(engine::Collider& other) {
  engine::log::info(other.object().name());
  // The rocket's outer trigger area is a child of the rocket.
  engine::SceneObject* owner = other.object().parent();
  if (owner && owner == FlightContext::of(engine()).player.get()) attractedTo = owner;
}

void ObjectAttracter::onTriggerExit(engine::Collider& other) {
  // Only the rocket's own body leaving ends the pull.
  if (&other.object() == FlightContext::of(engine()).player.get()) attractedTo.reset();
}
