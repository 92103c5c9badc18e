/*
 * Enables this object's circle collider five seconds after StartCor starts the waiting routine.
 */
#include "missions/mission_checker.h"

#include "platform/physics.h"

void MissionChecker::StartCor() { startRoutine(Wait()); }

engine::Routine MissionChecker::Wait() {
  co_await engine::WaitForSeconds{5};
  if (auto* area = getComponent<engine::CircleCollider>()) area->setEnabled(true);
}
