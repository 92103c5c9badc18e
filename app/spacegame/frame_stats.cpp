/*
 * Collects frame times in seconds and derives the average rate and the 99th percentile from them
 * when asked, then puts both into one line with the percentile in milliseconds.
 */
#include "app/spacegame/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace spacegame {

double FrameStats::framesPerSecond() const {
  const double total = std::accumulate(frames_.begin(), frames_.end(), 0.0);
  return total > 0 ? static_cast<double>(frames_.size()) / total : 0;
}

double FrameStats::percentile99() const {
  if (frames_.empty()) return 0;
  // Works on a copy because nth_element reorders what it is given.
  std::vector<double> sorted = frames_;
  // Nearest rank: the smallest time that at least 99 % of frames do not exceed.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  // Ranks count from 1 and indexes from 0: 150 frames give 148.5, rounded up to rank 149, so index
  // 148.
  const size_t index = std::clamp<size_t>(rank, 1, sorted.size()) - 1;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
  return sorted[index];
}

std::string FrameStats::summary() const {
  char line[160];
  std::snprintf(line, sizeof line, "stats: %zu frames, %.1f frames per second, 99th percentile frame time %.1f ms",
                frames_.size(), framesPerSecond(), percentile99() * 1000);
  return line;
}

}  // namespace spacegame
