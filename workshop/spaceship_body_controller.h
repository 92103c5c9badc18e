#pragma once
// The workshop's hull chooser: the spaceship on show stands on its turntable.

#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene_object.h"

class SpaceshipBodyController : public engine::ComponentOf<SpaceshipBodyController> {
 public:
  engine::Ref<engine::SceneObject> currentPoint;  // the spaceship on show is its child 0
  engine::Ref<engine::SceneObject> waitPoint;
  engine::Ref<engine::SceneObject> circlePoint;

  void remapRefs(const engine::RefRemap& remap) override {
    remap.apply(currentPoint);
    remap.apply(waitPoint);
    remap.apply(circlePoint);
  }
};
