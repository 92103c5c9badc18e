#include "game/workshop/spaceship_tank_controller.h"

#include "engine/log.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"

int32_t& SpaceshipTankController::savedId(SpaceshipLoader& loader) const { return loader.tankID; }

void SpaceshipTankController::noteSelection(bool isOwned) const { engine::log::info(isOwned ? "True" : "False"); }

void SpaceshipTankController::listFields(engine::Fields& fields) {
  SpaceshipPartController::listFields(fields);
  fields.ref("tankPanel", tankPanel, engine::Wiring::Required);
}
