#pragma once
// Keeps frames at the game's target rate: the rocket turns by a fixed amount per frame, so a
// display that refreshes faster must not make the game faster.

#include <optional>

namespace spacegame {

class FramePacer {
 public:
  /// Paces frames `period` seconds apart.
  explicit FramePacer(double period) : period_(period) {}
  /// Changes the spacing from the next frame on.
  void setPeriod(double period) { period_ = period; }
  /// A frame starts at `now` (seconds on any steady clock).
  void frameStarted(double now);
  /// Seconds to wait at `now` before the next frame may start (0 when it is due already).
  double waitBeforeNextFrame(double now) const;

 private:
  double period_;
  std::optional<double> next_;  // when the next frame is due
};

}  // namespace spacegame
