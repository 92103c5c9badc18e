#pragma once
// The scene-side catalogue entries: one on each item button, with the fields of its record.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/scene_object.h"
#include "save/records.h"
#include "game/workshop/spaceship_layout.h"

// A hull on the hull panel.
class _BodyItem : public engine::ComponentOf<_BodyItem> {
 public:
  int32_t itemID = 0;
  std::string itemName;
  std::string itemResourceName;
  int32_t value = 0;  // price in coins
  int32_t power = 0;

  /// The record of this hull, as the owned list keeps it.
  BodyItem record() const { return {itemID, itemName, itemResourceName, value, power}; }
};

// An exhaust colour on the colour panel.
class _FireItem : public engine::ComponentOf<_FireItem> {
 public:
  int32_t itemID = 0;
  std::string itemName;
  std::string itemColorID;  // "#RRGGBBAA"
  int32_t value = 0;
  int32_t power = 0;

  FireItem record() const { return {itemID, itemName, itemColorID, value, power}; }
};

// A pair of side rockets on the side-rocket panel.
class _RocketItem : public engine::ComponentOf<_RocketItem> {
 public:
  int32_t itemID = 0;
  std::string itemName;
  std::string resourceName;
  int32_t itemCount = 0;
  int32_t value = 0;
  int32_t power = 0;

  RocketItem record() const { return {itemID, itemName, resourceName, itemCount, value, power}; }
};

// A fuel tank on the tank panel.
class _TankItem : public engine::ComponentOf<_TankItem> {
 public:
  int32_t itemID = 0;
  std::string itemName;
  std::string itemResourceName;
  int32_t value = 0;
  int32_t power = 0;

  TankItem record() const { return {itemID, itemName, itemResourceName, value, power}; }
};

namespace spaceship_items {

/// The scene-side item of each record class.
template <class Record>
struct SceneItemOf;
template <>
struct SceneItemOf<BodyItem> {
  using type = _BodyItem;
};
template <>
struct SceneItemOf<FireItem> {
  using type = _FireItem;
};
template <>
struct SceneItemOf<RocketItem> {
  using type = _RocketItem;
};
template <>
struct SceneItemOf<TankItem> {
  using type = _TankItem;
};

/// The item of kind `Item` on child `index` of `panel`, or null (no such child, or it carries none).
template <class Item>
Item* itemAt(const engine::SceneObject* panel, int index) {
  const engine::SceneObject* button = panel ? panel->child(index) : nullptr;
  return button ? button->getComponent<Item>() : nullptr;
}

/// The first item of kind `Item` under `panel` whose itemID is `id`, or null.
template <class Item>
Item* findItem(const engine::SceneObject* panel, int32_t id) {
  if (!panel) return nullptr;
  for (int i = 0; i < panel->childCount(); ++i)
    if (Item* item = itemAt<Item>(panel, i); item && item->itemID == id) return item;
  return nullptr;
}

/// The item of kind `Item` for part `id` where the side-rocket and tank panels keep it: on the
/// button at `id` - 1, carrying that id. Null when that button is missing or carries another part.
template <class Item>
Item* itemInPlace(const engine::SceneObject* panel, int32_t id) {
  if (id < 1) return nullptr;
  Item* item = itemAt<Item>(panel, id - 1);
  return item && item->itemID == id ? item : nullptr;
}

/// Shows or hides an object that may be missing.
inline void setActive(engine::SceneObject* object, bool on) {
  if (object) object->setActive(on);
}

/// Lights the highlight of exactly the buttons of `panel` whose item of kind `Item` has itemID `id`.
template <class Item>
void highlight(const engine::SceneObject* panel, int32_t id) {
  if (!panel) return;
  for (int i = 0; i < panel->childCount(); ++i) {
    const Item* item = itemAt<Item>(panel, i);
    setActive(panel->child(i)->child(ItemButtonChild::Highlight), item && item->itemID == id);
  }
}

/// Writes `price` on the price label of `buyPanel`.
void showPrice(const engine::SceneObject* buyPanel, int32_t price);

/// Shows the buy panel and hides the kind buttons and the play button while a part not owned is on
/// show; the other way round once it is owned.
void showOwnership(bool owned, engine::SceneObject* buyPanel, engine::SceneObject* controllerPanel,
                   engine::SceneObject* playGame);

}  // namespace spaceship_items
