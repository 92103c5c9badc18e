#pragma once
// Scene marker that looks at what it collides with and leaves it alone.

#include "engine/component.h"
#include "engine/object.h"

class RandomObjectGenerater;

class ObstacleChecker : public engine::ComponentOf<ObstacleChecker> {
 public:
  engine::Ref<RandomObjectGenerater> randomObjectGenerator;

  /// Reads the other object's ID and does nothing with it.
  void onCollisionEnter(const engine::Collision& collision) override;
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;
};
