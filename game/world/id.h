#pragma once
// Marks a collidable object with its kind, as the rocket's contact handling reads it.

#include <cstdint>

#include "engine/component.h"

class ID : public engine::ComponentOf<ID> {
 public:
  // The kinds of `id`.
  static constexpr int32_t Obstacle = 0;        // a rock: a hit shakes the camera and costs radio range
  static constexpr int32_t Coin = 1;
  static constexpr int32_t Fuel = 2;            // refills the radio-range gauge
  static constexpr int32_t SlotCoin = 200;      // a coin too, from the second coin pools
  static constexpr int32_t FlyingObstacle = 201;  // an obstacle whose circle collider also goes off when hit

  static constexpr bool isCoin(int32_t kind) { return kind == Coin || kind == SlotCoin; }
  static constexpr bool isObstacle(int32_t kind) { return kind == Obstacle || kind == FlyingObstacle; }

  ID() = default;
  explicit ID(int32_t kind) : id(kind) {}
  int32_t id = Obstacle;
};
