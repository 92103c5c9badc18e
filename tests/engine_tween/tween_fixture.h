#pragma once
// A small world for tween tests: an engine, one object, and frames of an exact binary length.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/tween.h"

namespace tween_test {

/// An eighth of a second: sums of it are exact in floats, so pass ends fall on known frames.
inline constexpr double kStep = 0.125;

class TweenTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::SceneObject& obj = engine.createObject("tweened");

  /// Runs frames of kStep until `seconds` have passed.
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kStep) engine.runFrame(kStep);
  }
};

/// Counts the calls a tween makes and keeps the last value handed over.
class Probe : public engine::ComponentOf<Probe> {
 public:
  int calls = 0;
  float last = 0;
  int lastWhole = 0;
  engine::SceneObject* lastArg = nullptr;
  void onValue(float v) { ++calls; last = v; }
  void onWhole(int v) { ++calls; lastWhole = v; }
  void onPass() { ++calls; }
  void onElement(engine::SceneObject* element) { ++calls; lastArg = element; }
};

}  // namespace tween_test
