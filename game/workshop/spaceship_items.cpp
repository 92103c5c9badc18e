/*
 * Null-tolerant helpers that write a price through the buy panel's child chain and flip the
 * workshop between its owned and not-owned layouts.
 */
#include "game/workshop/spaceship_items.h"

#include "engine/ui.h"

namespace spaceship_items {

void showPrice(const engine::SceneObject* buyPanel, int32_t price) {
  // A missing link makes the rest of the chain null, so an incomplete panel leaves the price
  // unwritten.
  const engine::SceneObject* tag = buyPanel ? buyPanel->child(BuyPanelChild::PriceTag) : nullptr;
  const engine::SceneObject* label = tag ? tag->child(PriceTagChild::Label) : nullptr;
  if (auto* text = label ? label->getComponent<engine::Text>() : nullptr) text->setText(std::to_string(price));
}

void showOwnership(bool owned, engine::SceneObject* buyPanel, engine::SceneObject* controllerPanel,
                   engine::SceneObject* playGame) {
  setActive(buyPanel, !owned);
  setActive(controllerPanel, owned);
  setActive(playGame, owned);
}

}  // namespace spaceship_items
