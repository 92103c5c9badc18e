/*
 * Adds the rocket catalogue panel to the fields the shared controller lists.
 */
#include "game/workshop/spaceship_rocket_controller.h"


void SpaceshipRocketController::listFields(engine::Fields& fields) {
  SpaceshipPartController::listFields(fields);
  fields.ref("rocketPanel", rocketPanel, engine::Wiring::Required);
}
