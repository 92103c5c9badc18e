#include "world/obstacle_checker.h"

#include "platform/physics.h"
#include "world/id.h"

void ObstacleChecker::onCollisionEnter(const engine::Collision& collision) {
  // Only looks: what was hit is told apart by its ID and left alone.
  if (collision.otherObject) static_cast<void>(collision.otherObject->getComponent<ID>());
}
