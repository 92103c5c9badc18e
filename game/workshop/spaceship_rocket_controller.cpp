#include "game/workshop/spaceship_rocket_controller.h"

#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"

int32_t& SpaceshipRocketController::savedId(SpaceshipLoader& loader) const { return loader.rocketID; }

void SpaceshipRocketController::listFields(engine::Fields& fields) {
  SpaceshipPartController::listFields(fields);
  fields.ref("rocketPanel", rocketPanel, engine::Wiring::Required);
}
