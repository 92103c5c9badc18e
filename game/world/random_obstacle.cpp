#include "game/world/random_obstacle.h"

#include "game/core/flight_context.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "game/world/random_object_generater.h"

void RandomObstacle::StartInvoke() { invokeRepeating("CheckObstacle", 0, 0.1f, [this] { CheckObstacle(); }); }

void RandomObstacle::StopInvoke() { cancelInvoke("CheckObstacle"); }

void RandomObstacle::CheckObstacle() {
  const engine::SceneObject* rocket = FlightContext::of(engine()).player.get();
  if (!rocket || engine::distance(rocket->position(), object().position()) <= 100) return;
  StopInvoke();
  engine::SceneObject& placed = object();
  placed.setParent(parentObject.get());
  placed.setActive(false);
  // Back home the object carries no marker, so it can be placed again later.
  if (auto* marker = placed.getComponent<RandomObstacle>()) engine().destroy(*marker);
}

// Both set at run time (or never), so neither is required.
void RandomObstacle::listFields(engine::Fields& fields) { fields.ref("parentObject", parentObject).ref("rog", rog); }
