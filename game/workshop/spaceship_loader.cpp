#include "game/workshop/spaceship_loader.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "save/workshop_files.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_rocket_controller.h"
#include "game/workshop/spaceship_tank_controller.h"
#include "game/workshop/workshop_model.h"

namespace {

void fallBack(const char* kind, int32_t& id, int32_t start) {
  engine::log::warning("spaceship.dat: no " + std::string(kind) + " " + std::to_string(id) +
                       " in the catalogue; using " + std::to_string(start));
  id = start;
}

}  // namespace

void SpaceshipLoader::onCreated() {
  WorkshopModel& model = WorkshopModel::of(engine());
  model.publish(*this);
  // A bought part is the choice of its kind; the choice reaches the disk once the part has.
  model.purchased.observe(*this, [this](const ItemRecord& part) {
    std::visit(
        [this](const auto& record) {
          using Record = std::decay_t<decltype(record)>;
          if constexpr (std::is_same_v<Record, BodyItem>) bodyID = record.itemID;
          else if constexpr (std::is_same_v<Record, FireItem>) fireID = record.itemID;
          else if constexpr (std::is_same_v<Record, RocketItem>) rocketID = record.itemID;
          else tankID = record.itemID;
        },
        part);
  });
  model.marketSaved.observe(*this, [this] { saveSpaceship(); });
  prepareSpaceship();
}

void SpaceshipLoader::onDestroyed() { saveSpaceship(); }

int32_t SpaceshipLoader::loadSpaceship() {
  SpaceshipItem choice{bodyID, fireID, rocketID, tankID};
  const int32_t result = workshop_files::loadSpaceship(engine().persistentDataPath(), choice);
  if (result == 1) {
    bodyID = choice.bodyID;
    fireID = choice.fireID;
    rocketID = choice.rocketID;
    tankID = choice.tankID;
  }
  return result;
}

void SpaceshipLoader::saveSpaceship() {
  workshop_files::saveSpaceship(engine().persistentDataPath(), {bodyID, fireID, rocketID, tankID});
}

void SpaceshipLoader::prepareSpaceship() {
  if (loadSpaceship() != 1) return;
  dropUnknownParts();
  loadedFromFile_ = true;
  WorkshopModel::of(engine()).choiceLoaded.announce({bodyID, fireID, rocketID, tankID});
}

// A file from another version of the catalogue (or a damaged one) must not name a hull without a
// prefab or a panel button that is not there.
void SpaceshipLoader::dropUnknownParts() {
  // The catalogue is the market's panels.
  const SpaceshipMarketController* market = WorkshopModel::of(engine()).market();
  if (!market) return;
  using spaceship_items::findItem;
  const bool knownHull = findItem<_BodyItem>(market->spaceshipPanel.get(), bodyID) &&
                         engine().assets().prefab("Spaceships/Spaceship" + std::to_string(bodyID));
  if (!knownHull) fallBack("hull", bodyID, 1);
  if (!findItem<_FireItem>(market->firePanel.get(), fireID)) fallBack("colour", fireID, 1);
  // Side rockets and tanks are addressed by place: the button at i carries part i + 1.
  using spaceship_items::itemInPlace;
  if (rocketID != -1 && !itemInPlace<_RocketItem>(market->rocketPanel.get(), rocketID))
    fallBack("side rockets", rocketID, -1);
  if (tankID != -1 && !itemInPlace<_TankItem>(market->tankPanel.get(), tankID)) fallBack("tank", tankID, -1);
}

void SpaceshipLoader::listFields(engine::Fields& fields) {
  fields.ref("bodyController", bodyController)
      .ref("fireController", fireController)
      .ref("rocketController", rocketController)
      .ref("tankController", tankController);
}
