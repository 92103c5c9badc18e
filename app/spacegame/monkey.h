#pragma once
// Simulated play for long headless checks: random taps on the buttons a child could see, random
// steering and turbo, now and then a grown-up adding or removing a child's profile, and a line of
// figures (scene, objects, memory) each simulated minute.

#include <cstdint>
#include <fstream>
#include <optional>
#include <random>

#include "engine/engine.h"
#include "engine/input.h"

namespace spacegame {

class Monkey {
 public:
  /// `changeProfiles`: a grown-up adds and removes children's profiles now and then too.
  Monkey(engine::Engine& game, uint64_t seed, bool changeProfiles = false)
      : game_(game), random_(seed), changeProfiles_(changeProfiles) {}
  /// Plays the input due before the frame that starts at `time` seconds.
  void beforeFrame(double time);

 private:
  void tapSomeButton();
  void changeSomeProfile();

  engine::Engine& game_;
  std::mt19937_64 random_;
  double nextTap_ = 0.5;
  double nextSteer_ = 0;
  bool changeProfiles_;
  double nextProfileChange_ = 5;
  std::optional<engine::Key> held_;
};

/// Appends "TIME SCENE OBJECTS RSS_KB KEPT ENTRY" to a file every ten simulated seconds and at the
/// first frame of each scene: OBJECTS of the active scene, KEPT the objects that outlive scene
/// loads (neither counts what is already queued for destruction), ENTRY 1 on a scene's first frame.
class Stats {
 public:
  Stats(engine::Engine& game, const std::filesystem::path& file);
  ~Stats();
  Stats(const Stats&) = delete;
  Stats& operator=(const Stats&) = delete;
  bool ok() const { return static_cast<bool>(out_); }
  void afterFrame(double time);

 private:
  engine::Engine& game_;
  std::ofstream out_;
  double next_ = 0;
  bool entered_ = true;  // a scene was loaded (the first one too) since the last line
  int subscription_ = 0;
};

}  // namespace spacegame
