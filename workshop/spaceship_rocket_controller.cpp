/*
 * Supplies what the shared part controller needs to know about side rockets: entries, saved id,
 * ownership and sprites. A button press and a lookup by index build the same Entry of id, value
 * and button object.
 */
#include "workshop/spaceship_rocket_controller.h"

#include "workshop/spaceship_items.h"
#include "workshop/spaceship_loader.h"
#include "workshop/spaceship_market_controller.h"

void SpaceshipRocketController::rocketSelection(_RocketItem& item) { select({item.itemID, item.value, &item.object()}); }

std::optional<SpaceshipPartController::Entry> SpaceshipRocketController::entryAt(int index) const {
  const _RocketItem* item = spaceship_items::itemAt<_RocketItem>(rocketPanel.get(), index);
  if (!item) return std::nullopt;
  return Entry{item->itemID, item->value, &item->object()};
}

// A reference, so the caller can change the loader's own field through it.
int32_t& SpaceshipRocketController::savedId(SpaceshipLoader& loader) const { return loader.rocketID; }

bool SpaceshipRocketController::owned(int32_t id) const {
  const SpaceshipMarketController* market = marketController.get();
  // True from checkItemLocked counts as owned here; without a market controller nothing is owned.
  return market && market->checkItemLocked<RocketItem>(id);
}

std::vector<engine::SceneObject*> SpaceshipRocketController::partSprites(engine::SceneObject& spaceship) const {
  return spaceship_parts::sideRocketSprites(spaceship);
}

std::string SpaceshipRocketController::spritePath(int32_t id) const { return spaceship_parts::rocketSprite(id); }
