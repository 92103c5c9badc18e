#include "app/spacegame/frame_pacer.h"

#include <algorithm>

namespace spacegame {

void FramePacer::frameStarted(double now) {
  // Frames are due on a fixed grid, so small lateness does not add up; a frame later than a
  // whole period (a stall, a slow machine) starts the grid afresh instead of rushing to catch up.
  if (!next_ || now - *next_ > period_) next_ = now;
  next_ = *next_ + period_;
}

double FramePacer::waitBeforeNextFrame(double now) const { return next_ ? std::max(0.0, *next_ - now) : 0.0; }

}  // namespace spacegame
