/*
 * Suspending only records in the routine's promise what it waits for, with the clock read at that
 * moment: 2 seconds awaited at time 10 give an `until` of 12.
 */
#include "engine/routine.h"

#include "engine/time.h"

namespace engine {

namespace {
// A promise without a Time counts as suspended on frame 0.
int64_t frameOf(const Routine::promise_type& p) { return p.time ? p.time->frameCount() : 0; }
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = {RoutineWait::Kind::ScaledTime, (p.time ? p.time->time() : 0) + seconds, {}, frameOf(p)};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = {RoutineWait::Kind::RealTime, (p.time ? p.time->unscaledTime() : 0) + seconds, {}, frameOf(p)};
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = {RoutineWait::Kind::NextFrame, 0, {}, frameOf(p)};
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = {RoutineWait::Kind::Condition, 0, condition, frameOf(p)};
}

}  // namespace engine
