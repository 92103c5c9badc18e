#pragma once
// Frame times of a run, for --stats: how many frames a second, and how long the slow ones took.

#include <cstddef>
#include <string>
#include <vector>

namespace spacegame {

class FrameStats {
 public:
  /// Adds the real time one frame took, from its start to the next frame's start, in seconds.
  void add(double seconds) { frames_.push_back(seconds); }
  /// Frames counted.
  size_t count() const { return frames_.size(); }
  /// Frames per second over the whole run (0 without frames).
  double framesPerSecond() const;
  /// The frame time that 99 % of frames stay within, in seconds (0 without frames).
  double percentile99() const;
  /// One line for the end of a run: frames, frames per second and the 99th-percentile frame time.
  std::string summary() const;

 private:
  std::vector<double> frames_;
};

}  // namespace spacegame
