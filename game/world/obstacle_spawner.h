#pragma once
// Launches pooled obstacles from this point towards its end marker at random intervals.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class ObstacleSpawner : public engine::ComponentOf<ObstacleSpawner> {
 public:
  float timerCap = 0;                          // seconds until the next launch
  float timer = 0;                             // seconds since the last launch
  engine::Ref<engine::SceneObject> obstacles;  // pool container, found when the spawner starts
  bool spawnObstacle = false;                  // launching enabled

  /// Finds the pool and draws the first interval.
  void onFirstActive() override;
  /// Launches the pool's first obstacle once the interval is up.
  void onFrame() override;

  /// Ends a launch: switches `obj` off and puts it at the back of the pool where it is.
  void AddToObstacles(engine::SceneObject& obj);
  /// Its reference field: found when the spawner starts, so not required.
  void listFields(engine::Fields& fields) override { fields.ref("obstacles", obstacles); }
};
