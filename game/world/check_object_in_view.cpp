/*
 * Compares the distance to the rocket with a fixed limit ten times a second and has the flight's
 * shared activater fill or empty this slot accordingly. A slot with a RandomMovement also swings
 * while near: its tween is paused out of range and resumed on return.
 */
#include "game/world/check_object_in_view.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/tween.h"
#include "game/world/obstacle_activater.h"
#include "game/world/random_movement.h"
#include "game/core/flight_context.h"

namespace {
// Planet slots hold something only while the rocket is this close.
constexpr float kViewDistance = 70;
}  // namespace

void CheckObjectInView::StartInvoke() { invokeRepeating("Check", 0, 0.1f, [this] { Check(); }); }

void CheckObjectInView::StopInvoke() {
  inView = false;
  cancelInvoke("Check");
  // Removing the tween instead of pausing it makes the next approach call StartMovement afresh.
  if (engine::tween::hasTween(object())) engine::tween::remove(object());
  if (ObstacleActivater* activater = FlightContext::of(engine()).obstacleActivater.get()) activater->ClearSingleActiveObject(object());
}

void CheckObjectInView::Check() {
  const engine::SceneObject* rocket = FlightContext::of(engine()).player.get();
  if (!rocket) return;
  const float d = engine::distance(rocket->position(), object().position());
  ObstacleActivater* activater = FlightContext::of(engine()).obstacleActivater.get();
  // The flag allows one fill per approach: at 69 the slot is filled, at 60 nothing more happens,
  // at 71 it is emptied. Exactly 70 changes nothing.
  if (d < kViewDistance && !inView) {
    inView = true;
    if (activater) activater->PullObject(object());
    if (RandomMovement* movement = getComponent<RandomMovement>()) {
      if (engine::tween::hasTween(object()))
        engine::tween::resume(object());
      else
        movement->StartMovement();
    }
  } else if (d > kViewDistance) {
    inView = false;
    if (activater) activater->ClearSingleActiveObject(object());
    if (getComponent<RandomMovement>() && engine::tween::hasTween(object())) engine::tween::pause(object());
  }
}
