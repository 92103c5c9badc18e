/*
 * Fits the shared part controller to fuel tanks by answering its questions about the catalogue,
 * the saved id, the sprites and the picture path. A button tap goes straight to the shared
 * selectItem.
 */
#pragma once
// The fuel tank on show.

#include "game/workshop/spaceship_part_controller.h"

class SpaceshipTankController
    : public SpaceshipPartControllerOf<SpaceshipTankController, _TankItem, TankItem> {
 public:
  engine::Ref<engine::SceneObject> tankPanel;

  /// A tank button: shows `item`'s part on the spaceship.
  void tankSelection(_TankItem& item) { selectItem(item); }
  void listFields(engine::Fields& fields) override;

 protected:
  engine::SceneObject* catalogue() const override { return tankPanel.get(); }
  // A pointer to member rather than a value, so shared code can read the tank id from whichever
  // SpaceshipItem it holds.
  int32_t SpaceshipItem::*savedField() const override { return &SpaceshipItem::tankID; }
  std::vector<engine::SceneObject*> partSprites(engine::SceneObject& spaceship) const override {
    return spaceship_parts::tankSprites(spaceship);
  }
  std::string spritePath(int32_t id) const override { return spaceship_parts::tankSprite(id); }
  void noteSelection(bool isOwned) const override;
};
