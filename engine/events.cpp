#include "engine/events.h"

#include <string>

#include "engine/log.h"

namespace engine {

namespace {
const char* nameOf(EventQueue::Point point) {
  switch (point) {
    case EventQueue::Point::AfterPhysicsStep: return "after the physics step";
    case EventQueue::Point::AfterUpdate: return "after the update";
    case EventQueue::Point::AfterFrame: return "after the frame";
  }
  return "?";
}
}  // namespace

void EventQueue::deliver(Point point) {
  // A listener that delivers (a test stepping the engine, say) leaves the rest to this pass.
  if (delivering_ || pending_.empty()) return;
  delivering_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{delivering_};
  size_t handed = 0;
  while (!pending_.empty()) {
    if (handed == kMaxEventsPerPass) {
      log::warning("events: " + std::to_string(pending_.size()) + " event(s) still queued after " +
                   std::to_string(handed) + " in one pass " + nameOf(point) + "; the rest waits for the next point");
      break;
    }
    // Taken off first: the listener may queue more, which go behind it.
    std::unique_ptr<PendingBase> next = std::move(pending_.front());
    pending_.pop_front();
    ++handed;
    next->deliverTo(*this);
  }
}

}  // namespace engine
