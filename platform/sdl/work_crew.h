#pragma once
// A few helper threads kept for the whole run, that share out a frame's big pixel jobs: a
// frame that starts threads of its own pays for them each time, and more on a busy machine.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::sdl {

class WorkCrew {
 public:
  /// A crew of `helpers` threads, started when first needed.
  explicit WorkCrew(size_t helpers) : wanted_(helpers) {}
  ~WorkCrew();
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  /// Runs job(0) … job(count - 1), on this thread and the helpers, and returns when all are done.
  /// Jobs must not touch the same memory.
  void run(int count, const std::function<void(int)>& job);

  /// Threads a job of this many pieces is worth: this one and up to all the helpers.
  size_t size() const { return wanted_ + 1; }

 private:
  void help(std::stop_token stop);
  void work(std::unique_lock<std::mutex>& lock);

  size_t wanted_;
  std::mutex mutex_;
  std::condition_variable_any wake_, done_;
  const std::function<void(int)>* job_ = nullptr;  // the current job, null between jobs
  int count_ = 0, next_ = 0, busy_ = 0;
  uint64_t round_ = 0;
  std::vector<std::jthread> helpers_;  // last: stopped and joined before the rest goes
};

}  // namespace engine::sdl
