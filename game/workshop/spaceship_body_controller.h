#pragma once
// The hull on show: builds the spaceship and swaps hulls on the turntable with a half turn.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class _BodyItem;
class SpaceshipMarketController;
class SpaceshipUIController;
class SpaceshipLoader;

class SpaceshipBodyController : public engine::ComponentOf<SpaceshipBodyController> {
 public:
  bool systemLocked = false;  // while the turntable turns
  int32_t selectedIndex = 1;  // itemID of the hull on show
  engine::Ref<engine::SceneObject> currentPoint;  // mount in front: the spaceship on show is its child 0
  engine::Ref<engine::SceneObject> waitPoint;     // mount half a turn away
  engine::Ref<engine::SceneObject> circlePoint;   // the turntable, turning about z
  engine::Ref<engine::SceneObject> buyPanel;
  engine::Ref<engine::SceneObject> controllerPanel;
  engine::Ref<SpaceshipMarketController> marketController;  // the workshop model's
  engine::Ref<SpaceshipUIController> UIController;
  engine::Ref<SpaceshipLoader> spaceshipLoader;             // the workshop model's
  engine::Ref<engine::SceneObject> bodyPanel;
  engine::Ref<engine::SceneObject> playGame;

  /// Joins the workshop model: the saved hull is on show from the start, and a cancel turns the
  /// turntable back to it.
  void onCreated() override;
  /// Builds the spaceship of the saved hull with the saved side rockets and tank.
  void onFirstActive() override;
  /// A hull button: brings `item`'s hull to the front.
  void selectSpaceship(_BodyItem& item);
  /// The turntable has stopped.
  void lockSystem();

  /// The spaceship on show (child 0 of currentPoint), or null.
  engine::SceneObject* spaceshipOnShow() const;
  /// Puts the loader's side rockets and tank on `spaceship`.
  void fitSavedParts(engine::SceneObject& spaceship) const;
  void listFields(engine::Fields& fields) override;

 private:
  /// A new spaceship of hull `id` under `mount`, or null (logged) when there is no such prefab.
  engine::SceneObject* buildSpaceship(int32_t id, engine::SceneObject& mount);
};
