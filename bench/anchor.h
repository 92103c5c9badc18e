#pragma once
// Times the project's work and an anchor's (the raw library doing the same work) alternately in
// one process, and reports both medians and their ratio as the benchmark's counters, so a figure
// is always read against its anchor measured on the same machine at the same moment.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

/// Runs `project` and `anchor` once per iteration, in turn first, each doing `units` units of
/// work; reports the median microseconds per unit of each and project / anchor.
template <class Project, class Anchor>
void compareWithAnchor(benchmark::State& state, double units, Project&& project, Anchor&& anchor) {
  using Clock = std::chrono::steady_clock;
  auto timed = [](auto& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  std::vector<double> ours, theirs;
  bool projectFirst = true;
  for (auto _ : state) {
    if (projectFirst) {
      ours.push_back(timed(project));
      theirs.push_back(timed(anchor));
    } else {
      theirs.push_back(timed(anchor));
      ours.push_back(timed(project));
    }
    projectFirst = !projectFirst;
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  if (ours.empty()) return;
  const double project_us = median(ours) / units, anchor_us = median(theirs) / units;
  state.counters["project_us"] = project_us;
  state.counters["anchor_us"] = anchor_us;
  state.counters["ratio"] = project_us / anchor_us;
}

}  // namespace bench
