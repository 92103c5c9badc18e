/*
 * Adds the tank panel to the shared controller's fields and logs whether a selected tank is owned.
 */
#include "game/workshop/spaceship_tank_controller.h"

#include "engine/log.h"

void SpaceshipTankController::noteSelection(bool isOwned) const { engine::log::info(isOwned ? "True" : "False"); }

void SpaceshipTankController::listFields(engine::Fields& fields) {
  SpaceshipPartController::listFields(fields);
  fields.ref("tankPanel", tankPanel, engine::Wiring::Required);
}
