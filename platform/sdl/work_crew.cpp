#include "platform/sdl/work_crew.h"

namespace engine::sdl {

WorkCrew::~WorkCrew() {
  for (auto& h : helpers_) h.request_stop();
  wake_.notify_all();
  helpers_.clear();  // joins
}

void WorkCrew::work(std::unique_lock<std::mutex>& lock) {
  // Pieces are taken one by one until none is left.
  while (job_ && next_ < count_) {
    const int piece = next_++;
    const auto* job = job_;
    lock.unlock();
    (*job)(piece);
    lock.lock();
  }
}

void WorkCrew::help(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  uint64_t seen = round_;
  while (wake_.wait(lock, stop, [&] { return round_ != seen; })) {
    seen = round_;
    ++busy_;
    work(lock);
    if (--busy_ == 0) done_.notify_all();
  }
}

void WorkCrew::run(int count, const std::function<void(int)>& job) {
  if (count <= 0) return;
  if (count == 1 || wanted_ == 0) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  std::unique_lock lock(mutex_);
  while (helpers_.size() < wanted_) helpers_.emplace_back([this](std::stop_token stop) { help(stop); });
  job_ = &job;
  count_ = count;
  next_ = 0;
  ++round_;
  wake_.notify_all();
  work(lock);
  // Every piece is taken; the helpers still on one finish it before the job goes.
  done_.wait(lock, [this] { return busy_ == 0; });
  job_ = nullptr;
}

}  // namespace engine::sdl
