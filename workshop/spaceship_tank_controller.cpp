#include "workshop/spaceship_tank_controller.h"

#include "platform/log.h"
#include "workshop/spaceship_items.h"
#include "workshop/spaceship_loader.h"
#include "workshop/spaceship_market_controller.h"

void SpaceshipTankController::tankSelection(_TankItem& item) { select({item.itemID, item.value, &item.object()}); }

std::optional<SpaceshipPartController::Entry> SpaceshipTankController::entryAt(int index) const {
  const _TankItem* item = spaceship_items::itemAt<_TankItem>(tankPanel.get(), index);
  if (!item) return std::nullopt;
  return Entry{item->itemID, item->value, &item->object()};
}

int32_t& SpaceshipTankController::savedId(SpaceshipLoader& loader) const { return loader.tankID; }

bool SpaceshipTankController::owned(int32_t id) const {
  const SpaceshipMarketController* market = marketController.get();
  return market && market->checkItemLocked<TankItem>(id);
}

std::vector<engine::SceneObject*> SpaceshipTankController::partSprites(engine::SceneObject& spaceship) const {
  return spaceship_parts::tankSprites(spaceship);
}

std::string SpaceshipTankController::spritePath(int32_t id) const { return spaceship_parts::tankSprite(id); }

void SpaceshipTankController::noteSelection(bool isOwned) const { engine::log::info(isOwned ? "True" : "False"); }
