#include "game/world/obstacle_checker.h"

#include "engine/physics.h"
#include "game/world/id.h"
#include "game/world/random_object_generater.h"

void ObstacleChecker::onCollisionEnter(const engine::Collision& collision) {
  // Only looks: what was hit is told apart by its ID and left alone.
  if (collision.otherObject) static_cast<void>(collision.otherObject->getComponent<ID>());
}

// Not read, so not required.
void ObstacleChecker::listFields(engine::Fields& fields) { fields.ref("randomObjectGenerator", randomObjectGenerator); }
