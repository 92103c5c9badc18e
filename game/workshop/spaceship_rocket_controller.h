/*
 * Fits the shared part controller to side rockets by answering its questions about the catalogue,
 * the saved id, the sprites and the picture path. A button tap goes straight to the shared
 * selectItem.
 */
#pragma once
// The side rockets on show.

#include "game/workshop/spaceship_part_controller.h"

class SpaceshipRocketController
    : public SpaceshipPartControllerOf<SpaceshipRocketController, _RocketItem, RocketItem> {
 public:
  engine::Ref<engine::SceneObject> rocketPanel;

  /// A side-rocket button: shows `item`'s part on the spaceship.
  void rocketSelection(_RocketItem& item) { selectItem(item); }
  void listFields(engine::Fields& fields) override;

 protected:
  engine::SceneObject* catalogue() const override { return rocketPanel.get(); }
  // A pointer to member rather than a value, so shared code can read the rocket id from whichever
  // SpaceshipItem it holds.
  int32_t SpaceshipItem::*savedField() const override { return &SpaceshipItem::rocketID; }
  std::vector<engine::SceneObject*> partSprites(engine::SceneObject& spaceship) const override {
    return spaceship_parts::sideRocketSprites(spaceship);
  }
  std::string spritePath(int32_t id) const override { return spaceship_parts::rocketSprite(id); }
};
