#pragma once
// A typed event queue: what happened is queued as a plain struct and handed out at fixed points
// of the frame, so the one who announces needs to know nothing of those who listen.
//
//   events.enqueue(Arrived{planet});                       // announce
//   events.sink<Arrived>().connect(*this, [this](const Arrived& a) { ... });   // listen
//
// Delivery points, in frame order (see engine.h for the frame):
//   - after each physics step, once its contacts were delivered (an arrival seen by a trigger
//     takes effect before the next step, as a call from the trigger would);
//   - after the frame's update: frame hooks, routines and invocations, before tweens advance;
//   - after the services' after-frame work (tweens), before the frame's destruction.
// Each point hands out every queued event in the order queued. An event queued while delivering
// is handed out in the same pass, after those already queued: a chain of announcements takes
// effect at the same moment a chain of calls would have.
//
// Listeners are weak: each belongs to an engine object, and once that object is destroyed its
// listener is dropped without being called. Events still queued when a scene has been torn
// down (those its objects announced while going, too) are dropped with it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/service.h"
#include "engine/type_id.h"

namespace engine {

/// Where in the frame the queue is delivered.
enum class EventPoint : uint8_t { AfterPhysicsStep, AfterUpdate, AfterFrame };

/// The listeners of one event type.
template <class E>
class EventSink {
 public:
  using Listener = std::function<void(const E&)>;

  /// Calls `listener` with each event of type E while `owner` is alive, after the listeners
  /// connected before it.
  void connect(Object& owner, Listener listener) { listeners_.push_back({Ref<Object>(owner), std::move(listener)}); }
  /// Drops every listener of `owner`.
  void disconnect(const Object& owner) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.owner.get() == &owner; });
  }
  /// Live listeners.
  size_t size() const {
    size_t n = 0;
    for (const Entry& e : listeners_) n += e.owner ? 1 : 0;
    return n;
  }

  /// Calls every live listener now, in order of connection. A listener connected meanwhile
  /// waits for the next event.
  void publish(const E& event) {
    const size_t count = listeners_.size();
    bool dead = false;
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (!listeners_[i].owner) {
        dead = true;
        continue;
      }
      // A copy: the listener may connect others, which may move the list.
      Listener call = listeners_[i].fn;
      call(event);
    }
    if (dead) std::erase_if(listeners_, [](const Entry& e) { return !e.owner; });
  }

 private:
  struct Entry {
    Ref<Object> owner;
    Listener fn;
  };
  std::vector<Entry> listeners_;
};

/// The engine's queue of events (one per engine: `engine.service<EventQueue>()`).
class EventQueue final : public Service {
 public:
  using Point = EventPoint;
  /// One pass hands out at most this many events; the rest waits for the next point, so two
  /// listeners answering each other forever cannot hang the game.
  static constexpr size_t kMaxEventsPerPass = 4096;

  explicit EventQueue(Engine& engine) : Service(engine) {}

  /// The listeners of events of type E.
  template <class E>
  EventSink<E>& sink() {
    const uint32_t id = detail::typeId<E>();
    if (sinks_.size() <= id) sinks_.resize(id + 1);
    if (!sinks_[id]) sinks_[id] = std::make_unique<SinkOf<E>>();
    return static_cast<SinkOf<E>&>(*sinks_[id]).sink;
  }

  /// Queues `event` for the next delivery point.
  template <class E>
  void enqueue(E event) {
    pending_.push_back(std::make_unique<Pending<E>>(std::move(event)));
  }

  /// Events waiting.
  size_t pending() const { return pending_.size(); }
  /// Hands out every queued event, in order; `point` says where in the frame (for the log).
  void deliver(Point point);
  /// Drops every queued event undelivered.
  void clear() { pending_.clear(); }

 private:
  struct SinkBase {
    virtual ~SinkBase() = default;
  };
  template <class E>
  struct SinkOf final : SinkBase {
    EventSink<E> sink;
  };
  struct PendingBase {
    virtual ~PendingBase() = default;
    virtual void deliverTo(EventQueue& queue) = 0;
  };
  template <class E>
  struct Pending final : PendingBase {
    explicit Pending(E e) : event(std::move(e)) {}
    void deliverTo(EventQueue& queue) override { queue.sink<E>().publish(event); }
    E event;
  };

  std::vector<std::unique_ptr<SinkBase>> sinks_;  // by type id
  std::deque<std::unique_ptr<PendingBase>> pending_;
  bool delivering_ = false;
};

}  // namespace engine
