#pragma once
// Pulls the rocket towards this object like a spring while the rocket is in its trigger area.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class ObjectAttracter : public engine::ComponentOf<ObjectAttracter> {
 public:
  engine::Ref<engine::SceneObject> attractedTo;  // the body being pulled, empty when none
  float strengthOfAttraction = 5;                // spring strength

  /// Applies this frame's pull to the attracted body.
  void onFrame() override;
  /// Starts pulling when the rocket's outer area (a child of the rocket) comes in.
  void onTriggerEnter(engine::Collider& other) override;
  /// Stops pulling when the rocket's own body leaves.
  void onTriggerExit(engine::Collider& other) override;
  /// Its reference field: found at run time, so not required.
  void listFields(engine::Fields& fields) override { fields.ref("attractedTo", attractedTo); }
};
