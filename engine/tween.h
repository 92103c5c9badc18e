#pragma once
// Tweens: move, scale, rotate, value, shake and look-at animations driven by named requests.
//
//   engine::tween::moveTo(panel, {.x = 3, .y = 2},
//                         {.time = 0.65f, .ease = engine::Ease::Linear, .ignoreTimeScale = true,
//                          .onComplete = engine::tween::call(ui, &UIManager::DisableUIElement, &panel)});
//
// The tweens of an object live in its Tweener component, which exists exactly while the object
// has tweens: it is added by the first request and removed when the last tween ends or is
// stopped, so "does the object carry a Tweener" answers "is something tweening it". A looping
// tween keeps it forever. TweenSystem advances every Tweener after the frame hooks, routines and
// invocations. Tweens on an inactive object (or in a Tweener about to be destroyed) stand still
// and go on where they stopped once the object is active again.
//
// A new tween replaces a running tween of the same kind on the same object without calling its
// callbacks: move replaces move, scale replaces scale, rotate-to, rotate-by and look-at replace
// one another (they all drive the rotation), shake replaces shake. Value tweens drive nothing on
// the object, so several may run side by side; one with a non-empty `name` replaces a running
// value tween of the same name.
//
// Start values are read, and a speed is turned into a duration, when the tween begins (after its
// delay). A tween requested during a frame first advances in the next frame. At most one pass
// ends per frame. The end value of a pass is written exactly, whatever the curve gives at 1.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/service.h"

namespace engine {

/// Easing curves (Penner's family): the shape of a pass from its start to its end.
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBounce, OutBounce, InOutBounce,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
};

/// The curve's progress at `t` in 0..1 (0 at 0 and exactly 1 at 1; back and elastic overshoot between).
float ease(Ease curve, float t);
/// A curve as a plain function of `t` (the same values as `ease`), picked once for loops that ease many values.
using EaseFunction = float (*)(float t);
EaseFunction easeFunction(Ease curve);
/// The curve with a scene-data name such as "linear", "easeOutExpo" or "ease-in-out-quad"; none if unknown.
std::optional<Ease> easeNamed(std::string_view name);

/// What happens at the end of a pass.
enum class TweenLoop {
  None,     // the tween ends
  Restart,  // the next pass starts again from the start values
  PingPong  // the next pass runs back to where this one started
};

/// What a tween drives.
enum class TweenKind { Move, Scale, RotateTo, RotateBy, Value, Shake, LookAt };

/// Per-axis targets (or amounts): an axis left empty keeps whatever value it has.
struct TweenAxes {
  std::optional<float> x{}, y{}, z{};
  /// One axis named by a coordinate key "x", "y" or "z"; any other key names no axis.
  static TweenAxes key(std::string_view axis, float value);
};

/// From and to of a value tween.
struct TweenValueRange {
  float from = 0;
  float to = 1;
};

/// A call made by a tween on behalf of a target object; never made once that object is destroyed.
/// It receives the current value (value tweens) or the eased progress of the pass (other kinds).
class TweenCallback {
 public:
  TweenCallback() = default;
  /// `fn` takes a float (the value) or nothing; it is skipped once `target` is destroyed.
  template <class F>
    requires(std::invocable<F&, float> || std::invocable<F&>)
  TweenCallback(SceneObject& target, F fn) : target_(&target), fn_(wrap(std::move(fn))) {}
  /// True when a call is set.
  explicit operator bool() const { return static_cast<bool>(fn_); }
  /// The object the call is made for (null once destroyed).
  SceneObject* target() const { return target_.get(); }
  /// Makes the call unless the target is gone; true when it was made.
  bool operator()(float value) const;
  /// Points the target at its copy when a hierarchy is copied.
  void remapRefs(const RefRemap& remap) { remap.apply(target_); }

 private:
  template <class F>
  static std::function<void(float)> wrap(F fn) {
    if constexpr (std::invocable<F&, float>)
      return fn;
    else
      return [fn = std::move(fn)](float) mutable { fn(); };
  }
  Ref<SceneObject> target_;
  std::function<void(float)> fn_;
};

/// The named parameters of a request; anything not named keeps the facility's default.
struct TweenParams {
  float time = 1.0f;            // seconds per pass
  std::optional<float> speed{}; // units (degrees for rotations) per second; replaces `time` when the tween begins
  float delay = 0;              // seconds before the tween begins
  Ease ease = Ease::OutExpo;
  TweenLoop loop = TweenLoop::None;
  int loopCount = 0;            // with a loop mode: passes before the tween ends; 0 runs for ever
  bool local = false;           // move and rotate in the parent's space instead of the world's
  bool ignoreTimeScale = false; // advance by real time (runs while the time scale is 0)
  TweenCallback onUpdate{};     // after every advance
  TweenCallback onComplete{};   // at the end of every pass
  std::string name{};           // for stopping by name; value tweens of one name replace each other
};

class Tweener;
struct TweenState;

/// Identifies one started tween on its object; 0 is never used.
using TweenId = uint64_t;

namespace tween {

/// Moves `object` to the named axes of `to` (world position, or local with `local`).
TweenId moveTo(SceneObject& object, TweenAxes to, TweenParams params = {});
/// Scales `object`'s local scale to the named axes of `to`.
TweenId scaleTo(SceneObject& object, TweenAxes to, TweenParams params = {});
/// Turns `object`'s Euler angles (degrees) to the named axes of `to`, the short way round.
TweenId rotateTo(SceneObject& object, TweenAxes to, TweenParams params = {});
/// Turns `object` by the named axes of `by` (degrees); looping from the start after each pass.
TweenId rotateBy(SceneObject& object, TweenAxes by, TweenParams params = {});
/// Runs a number from `range.from` to `range.to`, handing it to `params.onUpdate` (on `object`).
TweenId valueTo(SceneObject& object, TweenValueRange range, TweenParams params = {});
/// Shakes `object`'s position by random offsets up to `amount` per axis, shrinking to zero; ends where it began.
TweenId shakePosition(SceneObject& object, TweenAxes amount, TweenParams params = {});
/// Turns `object` about z until its up axis faces the world point `point` (read now).
TweenId lookAt(SceneObject& object, Vec3 point, TweenParams params = {});
/// Starts a tween of any kind: `axes` for the transform kinds, `range` for value tweens, `point` for look-at.
/// Every request returns the new tween's id.
TweenId start(SceneObject& object, TweenKind kind, const TweenAxes& axes, TweenValueRange range, Vec3 point,
           TweenParams params);

/// True while `object` carries a Tweener (it has running or paused tweens).
bool hasTween(const SceneObject& object);
/// The Tweener on `object`, or null.
Tweener* tweener(const SceneObject& object);
/// Stops every tween on `object` without calling back, and removes its Tweener.
void stop(SceneObject& object);
/// Stops the tweens on `object` whose name is `name`, without calling back.
void stopByName(SceneObject& object, std::string_view name);
/// Stops one tween on `object` without calling back; false when it had already ended.
bool stop(SceneObject& object, TweenId id);
/// Removes `object`'s Tweener and with it every tween (the same as stop).
void remove(SceneObject& object);
/// Holds every tween on `object` where it is.
void pause(SceneObject& object);
/// Lets the held tweens on `object` go on.
void resume(SceneObject& object);

/// Plays the TweenEvent on `object` named `name` (empty: its first one); false if there is none.
bool playEvent(SceneObject& object, std::string_view name = {});
/// Stops the tween of the TweenEvent on `object` named `name` (empty: its first one); false if none.
bool stopEvent(SceneObject& object, std::string_view name = {});

namespace detail {
// An argument bound into a call: objects and components are held weakly, other values copied.
template <class A>
struct BoundArg {
  A value;
  bool alive() const { return true; }
  const A& get() const { return value; }
};
template <class T>
  requires std::is_base_of_v<Object, T>
struct BoundArg<T*> {
  explicit BoundArg(T* p) : ref(p), set(p != nullptr) {}
  Ref<T> ref;
  bool set;
  bool alive() const { return !set || static_cast<bool>(ref); }
  T* get() const { return ref.get(); }
};
template <class T>
  requires std::is_base_of_v<Object, T>
struct BoundArg<T> {
  explicit BoundArg(T& t) : ref(&t) {}
  Ref<T> ref;
  bool alive() const { return static_cast<bool>(ref); }
  T& get() const { return *ref.get(); }
};
template <class A>
using BoundOf = BoundArg<std::remove_cvref_t<A>>;
}  // namespace detail

/// A callback that calls `method` on `component` (skipped once the component or its object is gone).
/// With no bound arguments, a one-parameter method receives the tween's value (rounded for integers);
/// otherwise it receives `args` (objects among them are held weakly: the call is skipped once they are gone).
template <class C, class... P, class... A>
  requires std::is_base_of_v<Component, C>
TweenCallback call(C& component, void (C::*method)(P...), A&&... args) {
  Ref<C> self(&component);
  if constexpr (sizeof...(A) == 0 && sizeof...(P) == 1) {
    using Param = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<P...>>>;
    static_assert(std::is_arithmetic_v<Param>, "a method taking the value needs a number parameter");
    return TweenCallback(component.object(), [self, method](float v) {
      if (C* c = self.get()) {
        if constexpr (std::is_integral_v<Param>)
          (c->*method)(static_cast<Param>(std::lround(v)));
        else
          (c->*method)(static_cast<Param>(v));
      }
    });
  } else {
    static_assert(sizeof...(A) == sizeof...(P), "bind one argument per parameter");
    return TweenCallback(component.object(),
                         [self, method, bound = std::make_tuple(detail::BoundOf<A>(std::forward<A>(args))...)]() {
                           C* c = self.get();
                           if (!c) return;
                           std::apply(
                               [&](const auto&... b) {
                                 if ((b.alive() && ...)) (c->*method)(b.get()...);
                               },
                               bound);
                         });
  }
}

}  // namespace tween

/// The tweens of one object. Added by the first request, removed when its last tween ends.
class Tweener final : public ComponentOf<Tweener> {
 public:
  Tweener();
  /// A copy takes the original's tweens as they stand.
  Tweener(const Tweener& o);
  ~Tweener() override;

  /// Number of tweens not yet ended (running, delayed or paused).
  int count() const;
  /// True when a tween of `kind` has not yet ended.
  bool has(TweenKind kind) const;

  void onCreated() override;
  void remapRefs(const RefRemap& remap) override;

 private:
  friend class TweenSystem;
  friend TweenId tween::start(SceneObject&, TweenKind, const TweenAxes&, TweenValueRange, Vec3, TweenParams);
  friend void tween::stop(SceneObject&);
  friend bool tween::stop(SceneObject&, TweenId);
  friend void tween::stopByName(SceneObject&, std::string_view);
  friend void tween::pause(SceneObject&);
  friend void tween::resume(SceneObject&);

  void add(TweenState state);
  /// Advances every tween by the frame's scaled or real time; false when none is left.
  bool advance(float scaledDelta, float realDelta, int64_t frame);
  /// Asks memory for what advance reads: the tweens and the object.
  void prefetch() const;
  void endAll();
  void dropEnded();
  void removeIfEmpty();

  // By value and in request order: a frame's pass reads them front to back.
  std::vector<TweenState> tweens_;
  bool advancing_ = false;   // tweens ended meanwhile are dropped after the pass over them
  bool someEnded_ = false;   // some tween ended and is not yet dropped
  bool registered_ = false;
};

/// A tween configured on an object as scene data, played and stopped by code by its name.
class TweenEvent final : public ComponentOf<TweenEvent> {
 public:
  std::string name;        // looked up by playEvent / stopEvent
  TweenKind kind = TweenKind::Scale;
  TweenAxes axes;          // targets or amounts of the transform kinds
  TweenValueRange range;   // a value tween's numbers
  Vec3 point;              // where a look-at turns to
  TweenParams params;      // its onComplete runs at the end of every pass
  bool playOnEnable = false;  // plays each time the component is enabled

  /// Starts the tween on this object (replacing a running one of its kind).
  void play();
  /// Stops the tween this event started, without calling back.
  void stop();

  void onEnabled() override;
  void remapRefs(const RefRemap& remap) override;

 private:
  TweenId playing_ = 0;  // the tween the last play started
};

/// Advances every Tweener after the frame hooks, routines and invocations.
class TweenSystem final : public Service {
 public:
  explicit TweenSystem(Engine& engine) : Service(engine) {}
  /// Makes sure `tweener` is advanced every frame.
  void enlist(Tweener& tweener);
  /// Number of Tweeners enlisted (including ones destroyed since the last frame).
  size_t size() const { return tweeners_.size(); }
  void onAfterFrame() override;

 private:
  std::vector<Ref<Tweener>> tweeners_;
};

}  // namespace engine
