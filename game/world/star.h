#pragma once
// A background star that moves back onto the circle around the rocket once it falls behind.

#include "engine/component.h"
#include "engine/object.h"

class RandomObjectGenerater;

class Star : public engine::ComponentOf<Star> {
 public:
  engine::Ref<RandomObjectGenerater> rog;  // the generator that relocates this star

  /// Starts the distance check: once now, then every 0.1 s.
  void StartInvoke();
  /// Stops the distance check.
  void StopInvoke();
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

 private:
  void CheckStar();
};
