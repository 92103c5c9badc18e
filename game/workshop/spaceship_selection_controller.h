#pragma once
// What the colour, side-rocket and tank controllers share: the spaceship on show, taken from the
// hull controller when their panel comes to the front, and the buy panel, part-kind buttons and
// play button that tell whether the part on show is the child's.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "save/records.h"

class SpaceshipBodyController;
class SpaceshipMarketController;
class SpaceshipLoader;

class SpaceshipSelectionController : public engine::Component {
 public:
  bool isLocked = true;        // while disabled: selections are ignored
  int32_t selectedIndex = -1;  // itemID of the part on show; -1 none
  engine::Ref<SpaceshipBodyController> chooserController;
  engine::Ref<engine::SceneObject> currentSpaceship;
  engine::Ref<engine::SceneObject> buyPanel;
  engine::Ref<engine::SceneObject> controllerPanel;
  engine::Ref<SpaceshipMarketController> marketController;  // the workshop model's
  engine::Ref<SpaceshipLoader> spaceshipLoader;             // the workshop model's
  engine::Ref<engine::SceneObject> playGame;

  /// Joins the workshop model: the saved part of this kind is on show from the start, and again
  /// after a cancel.
  void onCreated() override;
  void listFields(engine::Fields& fields) override;

 protected:
  /// This kind's id in the saved choice.
  virtual int32_t SpaceshipItem::*savedField() const = 0;
  /// True when part `id` of this kind is owned.
  virtual bool owned(int32_t id) const = 0;
  /// The panel came to the front: selections count again, on the spaceship the hull controller shows.
  void takeSpaceshipOnShow();
  /// Owned: the part-kind buttons and the play button; not owned: the buy panel in their place.
  void showOwnership(bool owned) const;
};
