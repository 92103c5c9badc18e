#pragma once
// Scene marker naming a coin group; it has no behaviour.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class ObjectPuller : public engine::ComponentOf<ObjectPuller> {
 public:
  engine::Ref<engine::SceneObject> coins;

  /// Its reference field: a marker, so not required.
  void listFields(engine::Fields& fields) override { fields.ref("coins", coins); }
};
