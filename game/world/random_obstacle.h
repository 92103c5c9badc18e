#pragma once
// Added to every object the generator places: sends it home once the rocket is far away.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class RandomObjectGenerater;

class RandomObstacle : public engine::ComponentOf<RandomObstacle> {
 public:
  engine::Ref<engine::SceneObject> parentObject;  // the container the object returns to
  engine::Ref<RandomObjectGenerater> rog;         // never assigned

  /// Starts the distance check: once now, then every 0.1 s (also while the object is off).
  void StartInvoke();
  /// Stops the distance check.
  void StopInvoke();
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

 private:
  void CheckObstacle();
};
