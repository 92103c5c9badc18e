#pragma once
// The side rockets on show.

#include "workshop/spaceship_part_controller.h"

class _RocketItem;

class SpaceshipRocketController : public engine::ComponentOf<SpaceshipRocketController, SpaceshipPartController> {
 public:
  engine::Ref<engine::SceneObject> rocketPanel;

  /// A side-rocket button: shows `item`'s side rockets on the spaceship.
  void rocketSelection(_RocketItem& item);

 protected:
  engine::SceneObject* catalogue() const override { return rocketPanel.get(); }
  std::optional<Entry> entryAt(int index) const override;
  int32_t& savedId(SpaceshipLoader& loader) const override;
  bool owned(int32_t id) const override;
  std::vector<engine::SceneObject*> partSprites(engine::SceneObject& spaceship) const override;
  std::string spritePath(int32_t id) const override;
};
