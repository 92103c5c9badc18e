#pragma once
// A rocket registered as the flight's player, pools of inactive children and fixed frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/flight_context.h"
#include "game/missions/registries.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "tests/support/fixtures.h"
#include "game/world/random_object_generater.h"

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rocket = &engine.createObject("rocket");
    FlightContext::of(engine).player = rocket;
  }

  /// A container holding `count` inactive children named `prefix` + index.
  engine::SceneObject& pool(const std::string& name, const std::string& prefix, int count,
                            engine::SceneObject* parent = nullptr) {
    engine::SceneObject& container = engine.createObject(name, parent);
    for (int i = 0; i < count; ++i) engine.createObject(prefix + std::to_string(i), &container).setActive(false);
    return container;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) engine.runFrame(testing_support::kFrame);
  }

  /// A seed whose first integer draw in [lo, hi) is `wanted`, to script one choice exactly.
  static uint64_t seedWhoseFirstDrawIs(int lo, int hi, int wanted) {
    for (uint64_t seed = 1;; ++seed) {
      engine::Random probe(seed);
      if (probe.range(lo, hi) == wanted) return seed;
    }
  }

  testing_support::LogCapture log;  // spawns write a line each
  engine::Engine engine;
  engine::SceneObject* rocket = nullptr;
};
