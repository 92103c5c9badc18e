#pragma once
// The workshop's advice: shortly after it opens, the narration says whether the spaceship is
// strong enough for the next mission.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

class SpaceshipPower;
class DataManager;

class UpgradeAlert : public engine::ComponentOf<UpgradeAlert> {
 public:
  engine::Ref<engine::SceneObject> button;  // the alert itself
  engine::Ref<SpaceshipPower> spaceship;  // the level is read from the workshop model
  bool canGoToOtherPlanets = false;
  engine::Ref<DataManager> dm;

  void onFirstActive() override;
  /// The alert's close control.
  void CloseAlert();
  void listFields(engine::Fields& fields) override;

 private:
  engine::Routine Wait();
};
