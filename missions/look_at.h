#pragma once
// The pointer arrow that leads the way to the current target.

#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene_object.h"

class LookAt : public engine::ComponentOf<LookAt> {
 public:
  static engine::Ref<engine::SceneObject> targetPoint;  // the current target, empty until a mission sets it
};
