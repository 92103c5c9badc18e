/*
 * Ties the shared part controller to the fuel tank: its saved id, its selection log and its panel
 * field.
 */
#include "workshop/spaceship_tank_controller.h"

#include "platform/log.h"
#include "workshop/spaceship_loader.h"
#include "workshop/spaceship_market_controller.h"

int32_t& SpaceshipTankController::savedId(SpaceshipLoader& loader) const { return loader.tankID; }

void SpaceshipTankController::noteSelection(bool isOwned) const { engine::log::info(isOwned ? "True" : "False"); }

void SpaceshipTankController::listFields(engine::Fields& fields) {
  // Keeps the base class's fields in the list beside tankPanel.
  SpaceshipPartController::listFields(fields);
  fields.ref("tankPanel", tankPanel, engine::Wiring::Required);
}
