/*
 * Declares the fuel-tank version of the shared part controller, which overrides the base's hooks
 * so that selection works on tanks.
 */
#pragma once
// The fuel tank on show.

#include "workshop/spaceship_part_controller.h"

class _TankItem;

class SpaceshipTankController : public engine::ComponentOf<SpaceshipTankController, SpaceshipPartController> {
 public:
  // The object that catalogue() hands to the base class.
  engine::Ref<engine::SceneObject> tankPanel;

  /// A tank button: shows `item`'s tank on the spaceship.
  void tankSelection(_TankItem& item);

 protected:
  engine::SceneObject* catalogue() const override { return tankPanel.get(); }
  std::optional<Entry> entryAt(int index) const override;
  int32_t& savedId(SpaceshipLoader& loader) const override;
  bool owned(int32_t id) const override;
  std::vector<engine::SceneObject*> partSprites(engine::SceneObject& spaceship) const override;
  std::string spritePath(int32_t id) const override;
  // Writes "True" or "False" to the log, for an owned or unowned tank.
  void noteSelection(bool isOwned) const override;
};
