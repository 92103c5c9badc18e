#pragma once
// The workshop screens: one catalogue panel in front at a time, the kind buttons that
// switch them, the padlocks of owned parts, and the button sounds.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

class SpaceshipBodyController;
class SpaceshipFireController;
class SpaceshipRocketController;
class SpaceshipTankController;
class SpaceshipMarketController;
class SpaceshipLoader;

class SpaceshipUIController : public engine::ComponentOf<SpaceshipUIController> {
 public:
  bool disableClick = false;          // while a panel change runs
  std::string currentType = "body";   // kind of the panel in front: "body", "fire", "rocket" or "tank"
  engine::Ref<engine::SceneObject> spaceshipChooser;
  engine::Ref<engine::SceneObject> spaceshipPanel;
  engine::Ref<SpaceshipBodyController> spaceshipController;  // the choosers are reached through the workshop model
  engine::Ref<engine::SceneObject> smokeChooser;
  engine::Ref<engine::SceneObject> smokePanel;
  engine::Ref<SpaceshipFireController> smokeController;
  engine::Ref<engine::SceneObject> rocketChooser;
  engine::Ref<engine::SceneObject> rocketPanel;
  engine::Ref<SpaceshipRocketController> rocketController;
  engine::Ref<engine::SceneObject> tankChooser;
  engine::Ref<engine::SceneObject> tankPanel;
  engine::Ref<SpaceshipTankController> tankController;
  engine::Ref<engine::SceneObject> INPoint;   // where the panel in front sits
  engine::Ref<engine::SceneObject> OUTPoint;  // where panels slide out to
  engine::Ref<SpaceshipMarketController> marketController;  // the workshop model's
  engine::Ref<SpaceshipLoader> loader;                      // the workshop model's
  int32_t lastVal = -1;  // the last random button sound

  /// Joins the workshop model: a cancel brings the hull panel back.
  void onCreated() override;
  /// Hides the padlocks of owned parts.
  void onFirstActive() override;
  /// A kind button ("body", "fire", "rocket" or "tank"): slides that kind's panel in.
  void panelSelection(const std::string& type);
  /// Brings `panel` in, then wakes its controller.
  void movePanel(engine::SceneObject* panel);
  /// A random button sound, never the same twice in a row.
  void callButtonClick();
  /// The cancel button's sound.
  void cancelButtonClick();
  /// The launch: from the tap on, no panel comes in and no controller wakes, so the workshop
  /// the child leaves is the one the child saw.
  void standStill();
  void listFields(engine::Fields& fields) override;

 private:
  engine::Routine MovePanel(engine::Ref<engine::SceneObject> panel);
  bool standingStill_ = false;
  engine::SceneObject* panelOf(const std::string& type) const;
  engine::Component* controllerOf(const std::string& type) const;
};
