#pragma once
// Scene marker holding the flight's pool containers; it has no behaviour.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class ObstacleManager : public engine::ComponentOf<ObstacleManager> {
 public:
  engine::Ref<engine::SceneObject> coins;
  engine::Ref<engine::SceneObject> obstacles;
  engine::Ref<engine::SceneObject> adorments;

  /// Its reference fields: a marker, so none is required.
  void listFields(engine::Fields& fields) override {
    fields.ref("coins", coins).ref("obstacles", obstacles).ref("adorments", adorments);
  }
};
