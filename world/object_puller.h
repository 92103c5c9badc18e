#pragma once
// Scene marker naming a coin group; it has no behaviour.

#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene_object.h"

class ObjectPuller : public engine::ComponentOf<ObjectPuller> {
 public:
  engine::Ref<engine::SceneObject> coins;

  /// Its reference field: a marker, so not required.
  void listFields(engine::Fields& fields) override { fields.ref("coins", coins); }
};
