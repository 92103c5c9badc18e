#pragma once
// What the side-rocket and tank controllers share: a part fitted on the spaceship on show,
// previewed when browsed, kept when owned, and put back as saved when the panel leaves.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/workshop_model.h"
#include "game/workshop/spaceship_selection_controller.h"

class SpaceshipPartController : public SpaceshipSelectionController {
 public:
  /// The panel is in front: shows the saved part, or the first one as a preview when none is saved.
  void onEnabled() override;
  /// The panel left: the spaceship shows the part selectedIndex names (or none).
  void onDisabled() override;

 protected:
  /// One part button of the panel.
  struct Entry {
    int32_t itemID;
    int32_t value;
    engine::SceneObject* button;
  };
  /// Shows the part of `entry` and, when it is owned, makes it the saved choice.
  void select(const Entry& entry);

  /// The kind's catalogue panel.
  virtual engine::SceneObject* catalogue() const = 0;
  /// The part on the button at `index` of the panel, if that button carries one.
  virtual std::optional<Entry> entryAt(int index) const = 0;
  /// The sprites on `spaceship` that show this kind of part.
  virtual std::vector<engine::SceneObject*> partSprites(engine::SceneObject& spaceship) const = 0;
  /// Asset path of part `id`'s sprite.
  virtual std::string spritePath(int32_t id) const = 0;
  /// Writes a line about a browse (the tank tells whether it is owned).
  virtual void noteSelection(bool /*isOwned*/) const {}

 private:
  /// Shows part `id` (or nothing for -1) on the spaceship on show.
  void fit(int32_t id) const;
};

/// The part controller of the kind whose buttons carry `Item` and whose owned records are `Record`.
template <class Derived, class Item, class Record>
class SpaceshipPartControllerOf : public engine::ComponentOf<Derived, SpaceshipPartController> {
 protected:
  std::optional<SpaceshipPartController::Entry> entryAt(int index) const override {
    const auto* item = spaceship_items::itemAt<Item>(this->catalogue(), index);
    if (!item) return std::nullopt;
    return SpaceshipPartController::Entry{item->itemID, item->value, &item->object()};
  }
  bool owned(int32_t id) const override { return WorkshopModel::of(this->engine()).template owns<Record>(id); }
  /// A part button: shows `item`'s part on the spaceship.
  void selectItem(Item& item) { this->select({item.itemID, item.value, &item.object()}); }
};

namespace spaceship_parts {
/// Puts the sprite of part `path` on each of `sprites` and shows them; -1 (or a missing sprite) hides them.
void fitPart(const std::vector<engine::SceneObject*>& sprites, int32_t id, const std::string& path);
/// The side-rocket sprites of a spaceship.
std::vector<engine::SceneObject*> sideRocketSprites(engine::SceneObject& spaceship);
/// The tank sprite of a spaceship.
std::vector<engine::SceneObject*> tankSprites(engine::SceneObject& spaceship);
/// "Rockets/rocket<id>".
std::string rocketSprite(int32_t id);
/// "Tanks/tank<id>".
std::string tankSprite(int32_t id);
}  // namespace spaceship_parts
