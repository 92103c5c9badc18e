#include "game/world/star.h"

#include "engine/math.h"
#include "game/world/random_object_generater.h"
#include "game/core/flight_context.h"

void Star::StartInvoke() { invokeRepeating("CheckStar", 0, 0.1f, [this] { CheckStar(); }); }

void Star::StopInvoke() { cancelInvoke("CheckStar"); }

void Star::CheckStar() {
  const engine::SceneObject* rocket = FlightContext::of(engine()).player.get();
  if (!rocket || engine::distance(rocket->position(), object().position()) <= 100) return;
  StopInvoke();
  if (RandomObjectGenerater* generator = rog.get()) generator->RelocateStar(object());
}

// Set by the generator on the stars it makes; the template's may stay empty.
void Star::listFields(engine::Fields& fields) { fields.ref("rog", rog); }
