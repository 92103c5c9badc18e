#pragma once
// Simulated play for long headless checks: random taps on the buttons a child could see, random
// steering and turbo, and a line of figures (scene, objects, memory) each simulated minute.

#include <cstdint>
#include <fstream>
#include <optional>
#include <random>

#include "platform/engine.h"
#include "platform/input.h"

namespace spacegame {

class Monkey {
 public:
  Monkey(engine::Engine& game, uint64_t seed) : game_(game), random_(seed) {}
  /// Plays the input due before the frame that starts at `time` seconds.
  void beforeFrame(double time);

 private:
  void tapSomeButton();

  engine::Engine& game_;
  std::mt19937_64 random_;
  double nextTap_ = 0.5;
  double nextSteer_ = 0;
  std::optional<engine::Key> held_;
};

/// Appends "TIME SCENE OBJECTS RSS_KB KEPT" to a file every ten simulated seconds (and at the first
/// frame): OBJECTS of the active scene, KEPT the objects that outlive scene loads.
class Stats {
 public:
  explicit Stats(const std::filesystem::path& file) : out_(file, std::ios::app) {}
  bool ok() const { return static_cast<bool>(out_); }
  void afterFrame(engine::Engine& game, double time);

 private:
  std::ofstream out_;
  double next_ = 0;
};

}  // namespace spacegame
