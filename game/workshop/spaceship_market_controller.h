#pragma once
// The workshop's market: the coin balance, the owned parts, the part on show, and purchases.

#include <cstdint>
#include <optional>
#include <type_traits>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "save/records.h"

namespace engine {
class Text;
}
class SpaceshipLoader;
class SpaceshipUIController;
class SpaceshipBodyController;
class SpaceshipFireController;
class SpaceshipRocketController;
class SpaceshipTankController;

class SpaceshipMarketController : public engine::ComponentOf<SpaceshipMarketController> {
 public:
  int32_t collectedCoin = 0;                 // the balance
  int32_t currentCoin = 0;                   // the balance before the last purchase: where the counter starts
  engine::Ref<engine::Text> coinText;        // its object carries the rejection tween (a TweenEvent)
  ItemList marketList;                       // owned parts in order of purchase
  std::optional<ItemRecord> selectedItem;    // copy of the part on show; none until the first selection
  engine::Ref<SpaceshipLoader> spaceshipLoader;
  engine::Ref<engine::SceneObject> spaceshipPanel;
  engine::Ref<SpaceshipUIController> UIController;
  engine::Ref<SpaceshipBodyController> bodyController;
  engine::Ref<SpaceshipFireController> fireController;
  engine::Ref<SpaceshipRocketController> rocketController;
  engine::Ref<SpaceshipTankController> tankController;
  engine::Ref<engine::SceneObject> transactionPanel;
  engine::Ref<engine::SceneObject> buyPanel;
  engine::Ref<engine::SceneObject> controllerPanel;
  engine::Ref<engine::SceneObject> firePanel;
  engine::Ref<engine::SceneObject> rocketPanel;
  engine::Ref<engine::SceneObject> tankPanel;
  engine::Ref<engine::SceneObject> playButton;

  /// Reads the balance and the owned list.
  void onCreated() override;
  /// Saves the owned list, then the balance.
  void onDestroyed() override;

  /// True when the part `itemID` of record class `Type` is owned (the class must match exactly).
  template <class Type>
  bool checkItemLocked(int32_t itemID) const;
  /// Makes the part on `selectedObject`'s item button the one on show and lights its highlight.
  void setSelectedItem(engine::SceneObject& selectedObject);
  /// The buy button: buys the part on show when the balance allows, else shakes the balance.
  void openTransactionPanel();
  /// Carries out the purchase of the part on show.
  void processTransaction();
  /// Hides the transaction panel.
  void closeTransactionPanel();
  /// The cancel button: puts the saved choice back on show.
  void cancelTransaction();
  /// Shows `val` on the coin label (called by the coin counter tween).
  void updateCoin(int32_t val);
  /// The owned list from "/market.list", or none.
  std::optional<ItemList> loadItemsFromList();
  /// Writes `list` to "/market.list"; false when it could not be written.
  bool saveItemsToList(const ItemList& list);
  void listFields(engine::Fields& fields) override;

 private:
  /// The owned list and then the balance reach the disk; the balance only once its parts are safe.
  void saveMarket();
  /// True when the part is already the child's (bought, or the free hull or colour).
  bool alreadyOwned(const ItemRecord& item) const;
};

template <class Type>
bool SpaceshipMarketController::checkItemLocked(int32_t itemID) const {
  static_assert(std::is_same_v<Type, BodyItem> || std::is_same_v<Type, FireItem> ||
                    std::is_same_v<Type, RocketItem> || std::is_same_v<Type, TankItem>,
                "the owned list holds the four item records");
  for (const auto& entry : marketList.entries())
    if (entry)
      if (const Type* item = std::get_if<Type>(&*entry); item && item->itemID == itemID) return true;
  return false;
}
