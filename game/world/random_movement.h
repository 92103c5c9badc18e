#pragma once
// Swings its object back and forth along one axis to a side chosen at random.

#include <cstdint>
#include <string>

#include "engine/component.h"

class RandomMovement : public engine::ComponentOf<RandomMovement> {
 public:
  int32_t x = 0;                // last side drawn: 0 negative, 1 positive
  std::string direction = "y";  // "x" horizontal, otherwise vertical
  int32_t maxDistance = 0;      // distance of the turning point from the start
  float time = 1;               // seconds per leg

  /// Picks a side and starts the endless back-and-forth move towards it.
  void StartMovement();
};
