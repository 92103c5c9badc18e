#pragma once
// Timed routines: C++20 coroutines that wait on the frame loop.
//
//   engine::Routine Restart() { co_await engine::WaitForSeconds{0.001f}; ... }
//   startRoutine(Restart());
//
// A routine runs at once up to its first wait, then resumes on the frame loop after
// the frame hooks. It belongs to the component that started it: it is stopped when
// that component's object is deactivated or destroyed, and never resumes on a
// destroyed owner.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Time;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledTime, RealTime, Condition };
  Kind kind = Kind::NextFrame;
  double until = 0;                 // scaled or real time at which it resumes
  std::function<bool()> condition;  // for Kind::Condition
  int64_t suspendedOnFrame = 0;     // a routine never resumes in the frame it waited in
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    const Time* time = nullptr;  // set when the routine is started
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  /// True when the routine has run to its end (or holds nothing).
  bool done() const { return !handle_ || handle_.done(); }
  /// The coroutine's promise; only valid while it holds a coroutine.
  promise_type& promise() const { return handle_.promise(); }
  /// Runs the routine up to its next wait.
  void resume() { if (handle_ && !handle_.done()) handle_.resume(); }
  /// Frees the coroutine frame.
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_{};
};

/// Waits seconds of scaled time (stands still while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until the condition holds (checked once a frame).
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Identifies a started routine so that it can be stopped; empty when none was started.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
