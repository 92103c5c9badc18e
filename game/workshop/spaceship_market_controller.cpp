#include "game/workshop/spaceship_market_controller.h"

#include <algorithm>
#include <string>

#include "game/audio/audio_players.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "save/preference_keys.h"
#include "save/workshop_files.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/workshop_model.h"
// Complete for the field list only: the market announces to these, it does not call them.
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_rocket_controller.h"
#include "game/workshop/spaceship_tank_controller.h"
#include "game/workshop/spaceship_ui_controller.h"

namespace {

constexpr const char* kCoinCounter = "coinCounter";
constexpr int kRefusedSound = sound_id::sound::kButton;
constexpr int kBoughtSound = sound_id::sound::kCheer;
constexpr float kCoinCounterSeconds = 0.5f;

using spaceship_items::findItem;
using spaceship_items::setActive;

// The price of a part; a negative price in the catalogue would hand out coins, so it counts as free.
int32_t priceOf(const ItemRecord& item) {
  return std::max<int32_t>(0, std::visit([](const auto& record) { return record.value; }, item));
}

// Hides the padlock of the first button of `panel` whose item of kind `Item` is `id`.
template <class Item>
void unlock(engine::SceneObject* panel, int32_t id) {
  if (Item* item = findItem<Item>(panel, id)) setActive(item->object().child(ItemButtonChild::Lock), false);
}

}  // namespace

void SpaceshipMarketController::onCreated() {
  WorkshopModel::of(engine()).publish(*this);
  collectedCoin = engine().prefs().getInt(preference_keys::kCollectedCoin, 0);
  if (auto* label = coinText.get()) label->setText(std::to_string(collectedCoin));
  marketList = loadItemsFromList().value_or(ItemList{});
}

void SpaceshipMarketController::onDestroyed() { saveMarket(); }

std::optional<ItemList> SpaceshipMarketController::loadItemsFromList() {
  return workshop_files::loadItemsFromList(engine().persistentDataPath());
}

bool SpaceshipMarketController::saveItemsToList(const ItemList& list) {
  return workshop_files::saveItemsToList(engine().persistentDataPath(), list);
}

void SpaceshipMarketController::saveMarket() {
  // Without a data directory nothing is kept on disk, so the balance simply follows the purchases.
  const bool onDisk = !engine().persistentDataPath().empty();
  if (onDisk && !saveItemsToList(marketList)) {
    // The stored balance must never pay for parts the stored list does not hold.
    engine::log::warning("market: the owned parts could not be saved, so the balance of " +
                         std::to_string(collectedCoin) + " is not stored either");
    return;
  }
  engine().prefs().setInt(preference_keys::kCollectedCoin, collectedCoin);
  if (onDisk && !engine().prefs().flush())
    engine::log::warning("market: the balance of " + std::to_string(collectedCoin) + " could not be stored");
}

void SpaceshipMarketController::setSelectedItem(engine::SceneObject& selectedObject) {
  if (auto* body = selectedObject.getComponent<_BodyItem>()) {
    selectedItem = body->record();
    spaceship_items::highlight<_BodyItem>(spaceshipPanel.get(), body->itemID);
  } else if (auto* fire = selectedObject.getComponent<_FireItem>()) {
    selectedItem = fire->record();
    spaceship_items::highlight<_FireItem>(firePanel.get(), fire->itemID);
  } else if (auto* rocket = selectedObject.getComponent<_RocketItem>()) {
    selectedItem = rocket->record();
    spaceship_items::highlight<_RocketItem>(rocketPanel.get(), rocket->itemID);
  } else if (auto* tank = selectedObject.getComponent<_TankItem>()) {
    selectedItem = tank->record();
    spaceship_items::highlight<_TankItem>(tankPanel.get(), tank->itemID);
  } else {
    return;
  }
  WorkshopModel::of(engine()).partShown.announce(*selectedItem);
}

bool SpaceshipMarketController::alreadyOwned(const ItemRecord& item) const {
  return std::visit(
      [this](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
        const bool free = (std::is_same_v<Record, BodyItem> || std::is_same_v<Record, FireItem>) && record.itemID == 1;
        return free || checkItemLocked<Record>(record.itemID);
      },
      item);
}

void SpaceshipMarketController::openTransactionPanel() {
  // Nothing on show, or a part the child already has: there is nothing to pay for.
  if (!selectedItem || alreadyOwned(*selectedItem)) return;
  int sound = kBoughtSound;
  if (collectedCoin < priceOf(*selectedItem)) {
    sound = kRefusedSound;
    if (engine::Text* label = coinText.get(); label && !engine::tween::hasTween(label->object()))
      engine::tween::playEvent(label->object());
  } else {
    processTransaction();
  }
  if (SoundManager* player = audio_players::sound(engine())) player->PlaySound(sound);
}

void SpaceshipMarketController::processTransaction() {
  if (!selectedItem) return;
  WorkshopModel& model = WorkshopModel::of(engine());
  std::visit(
      [&](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
        if constexpr (std::is_same_v<Record, BodyItem>) {
          unlock<_BodyItem>(spaceshipPanel.get(), record.itemID);
        } else if constexpr (std::is_same_v<Record, FireItem>) {
          unlock<_FireItem>(firePanel.get(), record.itemID);
          engine().prefs().setString(preference_keys::kColorID, record.itemColorID.value_or(""));
        } else if constexpr (std::is_same_v<Record, RocketItem>) {
          unlock<_RocketItem>(rocketPanel.get(), record.itemID);
        } else {
          unlock<_TankItem>(tankPanel.get(), record.itemID);
        }
      },
      *selectedItem);
  // The part is the child's: the saved choice and the colour taken to the launch follow it.
  model.purchased.announce(*selectedItem);

  currentCoin = collectedCoin;
  collectedCoin -= priceOf(*selectedItem);
  engine::tween::valueTo(object(), {static_cast<float>(currentCoin), static_cast<float>(collectedCoin)},
                         {.time = kCoinCounterSeconds,
                          .onUpdate = engine::tween::call(*this, &SpaceshipMarketController::updateCoin),
                          .name = kCoinCounter});
  closeTransactionPanel();
  marketList.add(*selectedItem);
  setActive(buyPanel.get(), false);
  setActive(controllerPanel.get(), true);
  setActive(playButton.get(), true);

  // A paid part is on disk at once, so neither a crash nor a later failed write can lose it.
  saveMarket();
  model.marketSaved.announce();
}

void SpaceshipMarketController::closeTransactionPanel() {
  if (engine::SceneObject* panel = transactionPanel.get()) {
    setActive(panel->child(TransactionPanelChild::Card), false);
    panel->setActive(false);
  }
}

void SpaceshipMarketController::cancelTransaction() {
  setActive(buyPanel.get(), false);
  setActive(playButton.get(), true);
  // The part choosers take the saved choice back, then the hull panel comes in, then the
  // turntable turns back to the saved hull.
  WorkshopModel& model = WorkshopModel::of(engine());
  model.cancelled.announce(model.savedChoice());
  setActive(controllerPanel.get(), true);
}

void SpaceshipMarketController::updateCoin(int32_t val) {
  if (auto* label = coinText.get()) label->setText(std::to_string(val));
}

void SpaceshipMarketController::listFields(engine::Fields& fields) {
  fields.ref("coinText", coinText, engine::Wiring::Required)
      .ref("spaceshipLoader", spaceshipLoader)  // the workshop model's, which the market announces to
      .ref("spaceshipPanel", spaceshipPanel, engine::Wiring::Required)
      .ref("UIController", UIController)  // the model's observers, not called
      .ref("bodyController", bodyController)
      .ref("fireController", fireController)
      .ref("rocketController", rocketController)
      .ref("tankController", tankController)
      .ref("transactionPanel", transactionPanel, engine::Wiring::Required)
      .ref("buyPanel", buyPanel, engine::Wiring::Required)
      .ref("controllerPanel", controllerPanel, engine::Wiring::Required)
      .ref("firePanel", firePanel, engine::Wiring::Required)
      .ref("rocketPanel", rocketPanel, engine::Wiring::Required)
      .ref("tankPanel", tankPanel, engine::Wiring::Required)
      .ref("playButton", playButton, engine::Wiring::Required);
}
