#pragma once
// The one random source for all game code, so a seeded run repeats exactly.

#include <cstdint>
#include <random>

#include "engine/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  /// Restarts the sequence from a seed.
  void seed(uint64_t s) { gen_.seed(s); }
  /// A float in [0, 1].
  float value() { return static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1); }
  /// A float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
  }
  /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(gen_() % span));
  }
  /// A point inside the unit circle, uniformly.
  Vec2 insideUnitCircle() {
    for (;;) {
      Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
      if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
  }
  /// A point on the unit circle, uniformly.
  Vec2 onUnitCircle() { return rotated(Vec2{1, 0}, range(0.0f, 360.0f)); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
