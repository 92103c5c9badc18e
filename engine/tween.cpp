#include "engine/tween.h"

#include "engine/engine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

// What a tween was asked for and its calls: read when it begins, by shakes and by the calls.
// Kept behind a pointer so that it stays put while a call adds tweens to the same Tweener.
struct TweenDetail {
  TweenDetail(const TweenAxes& a, TweenValueRange r, Vec3 p, TweenParams&& ps)
      : axes(a), range(r), point(p), params(std::move(ps)) {}

  TweenAxes axes;         // targets, amounts
  TweenValueRange range;  // value tweens
  Vec3 point;             // look-at
  TweenParams params;
  Vec3 base;     // shake: the position without the offset
  Vec3 written;  // shake: the position last written, to notice other movers
  Vec3 offset;   // shake: the offset last applied
};

// What a frame's pass reads and writes, side by side in the Tweener's array: what every frame
// reads comes first, what a pass end or a lookup reads after it.
struct TweenRun {
  float elapsed = 0;   // seconds into the pass; negative while the delay runs
  float duration = 0;  // seconds per pass, fixed when the tween begins
  Vec3 from;           // start of a forward pass
  Vec3 span;           // what is added to `from` over a pass (the short way round for rotate-to)
  EaseFunction curve = nullptr;
  int64_t requestedFrame = 0;  // it first advances in a later frame
  TweenKind kind = TweenKind::Move;
  std::array<bool, 3> named{};  // axes this tween writes
  bool local = false;
  bool ignoreTimeScale = false;
  bool calls = false;  // it has an onUpdate or an onComplete
  bool begun = false;
  bool paused = false;
  bool ended = false;
  bool forward = true;  // ping-pong: this pass runs from `from` to `to`
  Vec3 to;              // exact end of a forward pass
  TweenLoop loop = TweenLoop::None;
  int passes = 0;
  int loopCount = 0;
  TweenId id = 0;
};

struct TweenState : TweenRun {
  std::unique_ptr<TweenDetail> detail;

  TweenState() = default;
  TweenState(TweenState&&) noexcept = default;
  TweenState& operator=(TweenState&&) noexcept = default;
  TweenState copy() const {
    TweenState c;
    static_cast<TweenRun&>(c) = *this;
    c.detail = std::make_unique<TweenDetail>(*detail);
    return c;
  }
};

namespace {

TweenId gNextId = 1;
// How many Tweeners ahead of the one advanced the pass asks memory for.
constexpr size_t kFetchAhead = 16;

float component(Vec3 v, size_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void setComponent(Vec3& v, size_t i, float f) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = f; }

std::array<bool, 3> namedAxes(const TweenAxes& a) { return {a.x.has_value(), a.y.has_value(), a.z.has_value()}; }
Vec3 axesOr(const TweenAxes& a, Vec3 fallback) {
  return {a.x.value_or(fallback.x), a.y.value_or(fallback.y), a.z.value_or(fallback.z)};
}

// Tweens that drive the same property replace one another.
int channel(TweenKind k) {
  switch (k) {
    case TweenKind::Move: return 0;
    case TweenKind::Scale: return 1;
    case TweenKind::RotateTo:
    case TweenKind::RotateBy:
    case TweenKind::LookAt: return 2;
    case TweenKind::Shake: return 3;
    case TweenKind::Value: return 4;
  }
  return 5;
}

bool replaces(const TweenState& incoming, const TweenState& running) {
  if (channel(incoming.kind) != channel(running.kind)) return false;
  if (incoming.kind != TweenKind::Value) return true;
  const std::string& name = incoming.detail->params.name;
  return !name.empty() && name == running.detail->params.name;
}

// A top-level object's world placement is its local one: reading and writing that directly gives
// the same values without working out the world placement first.
bool inLocal(const SceneObject& o, bool local) { return local || !o.parent(); }

Vec3 read(const SceneObject& o, TweenKind kind, bool local) {
  local = inLocal(o, local);
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::Shake: return local ? o.localPosition() : o.position();
    case TweenKind::Scale: return o.localScale();
    case TweenKind::RotateTo:
    case TweenKind::RotateBy:
    case TweenKind::LookAt: return local ? o.localEulerAngles() : o.eulerAngles();
    case TweenKind::Value: break;
  }
  return {};
}

void writeTweened(SceneObject& o, TweenKind kind, bool local, Vec3 v) {
  local = inLocal(o, local);
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::Shake: local ? o.setLocalPosition(v) : o.setPosition(v); break;
    case TweenKind::Scale: o.setLocalScale(v); break;
    case TweenKind::RotateTo:
    case TweenKind::RotateBy:
    case TweenKind::LookAt: local ? o.setLocalEulerAngles(v) : o.setEulerAngles(v); break;
    case TweenKind::Value: break;
  }
}

// Sets the named axes of `v` through one getter and setter pair, leaving the others as they are now.
template <Vec3 (SceneObject::*Get)() const, void (SceneObject::*Set)(Vec3)>
void writeAxes(SceneObject& o, const std::array<bool, 3>& named, Vec3 v) {
  if (!(named[0] && named[1] && named[2])) {
    const Vec3 cur = (o.*Get)();
    v = {named[0] ? v.x : cur.x, named[1] ? v.y : cur.y, named[2] ? v.z : cur.z};
  }
  (o.*Set)(v);
}

// Writes the named axes of `v` into what the tween drives.
void writeNamed(SceneObject& o, const TweenState& s, Vec3 v) {
  const bool local = inLocal(o, s.local);
  switch (s.kind) {
    case TweenKind::Move:
      if (local) writeAxes<&SceneObject::localPosition, &SceneObject::setLocalPosition>(o, s.named, v);
      else writeAxes<&SceneObject::position, &SceneObject::setPosition>(o, s.named, v);
      break;
    case TweenKind::Scale: writeAxes<&SceneObject::localScale, &SceneObject::setLocalScale>(o, s.named, v); break;
    case TweenKind::RotateTo:
    case TweenKind::RotateBy:
    case TweenKind::LookAt:
      if (local) writeAxes<&SceneObject::localEulerAngles, &SceneObject::setLocalEulerAngles>(o, s.named, v);
      else writeAxes<&SceneObject::eulerAngles, &SceneObject::setEulerAngles>(o, s.named, v);
      break;
    case TweenKind::Shake:
    case TweenKind::Value: break;
  }
}

// The world angle about z at which `o`'s up axis faces `point`, in the space the tween writes.
float lookAngle(const SceneObject& o, Vec3 point, bool local, float current) {
  const Vec3 d = point - o.position();
  if (d.x == 0 && d.y == 0) return current;
  float angle = std::atan2(-d.x, d.y) * kRadToDeg;
  if (local && o.parent()) angle -= o.parent()->eulerAngles().z;
  return angle;
}

// Reads the start values and fixes the duration.
void begin(SceneObject& o, TweenState& s) {
  s.begun = true;
  const bool local = s.local;
  TweenDetail& d = *s.detail;
  float distance = 0;
  switch (s.kind) {
    case TweenKind::Move:
    case TweenKind::Scale:
      s.from = read(o, s.kind, local);
      s.to = axesOr(d.axes, s.from);
      s.span = s.to - s.from;
      distance = s.span.length();
      break;
    case TweenKind::RotateTo:
      s.from = read(o, s.kind, local);
      s.to = axesOr(d.axes, s.from);
      s.span = s.to - s.from;
      for (size_t i = 0; i < 3; ++i) setComponent(s.span, i, std::remainder(component(s.span, i), 360.0f));
      distance = s.span.length();
      break;
    case TweenKind::RotateBy:
      s.from = read(o, s.kind, local);
      s.span = axesOr(d.axes, Vec3{});
      s.to = s.from + s.span;
      distance = s.span.length();
      break;
    case TweenKind::LookAt:
      s.from = read(o, s.kind, local);
      s.to = s.from;
      s.to.z = lookAngle(o, d.point, local, s.from.z);
      s.span = {0, 0, std::remainder(s.to.z - s.from.z, 360.0f)};
      distance = std::fabs(s.span.z);
      break;
    case TweenKind::Shake:
      d.base = d.written = read(o, s.kind, local);
      d.offset = {};
      distance = axesOr(d.axes, Vec3{}).length();
      break;
    case TweenKind::Value:
      s.from = {d.range.from, 0, 0};
      s.to = {d.range.to, 0, 0};
      s.span = s.to - s.from;
      distance = std::fabs(s.span.x);
      break;
  }
  const auto& speed = d.params.speed;
  s.duration = speed && *speed > 0 ? distance / *speed : d.params.time;
  if (!(s.duration > 0)) s.duration = 0;
}

// Writes the state of the pass at `progress` (eased, 0 at the pass start value, 1 at `to`);
// at a pass end (`exact`) the end value itself. Returns what onUpdate receives.
float apply(SceneObject& o, TweenState& s, float progress, bool exact) {
  switch (s.kind) {
    case TweenKind::Shake: {
      TweenDetail& d = *s.detail;
      const Vec3 now = read(o, s.kind, s.local);
      if (!(now == d.written)) d.base = now - d.offset;  // someone else moved it: shake around that
      d.offset = {};
      if (!exact) {
        const float strength = 1.0f - progress;
        Random& random = o.engine().random();
        for (size_t i = 0; i < 3; ++i)
          if (s.named[i]) {
            const float a = std::fabs(component(axesOr(d.axes, Vec3{}), i)) * strength;
            setComponent(d.offset, i, random.range(-a, a));
          }
      }
      d.written = d.base + d.offset;
      writeTweened(o, s.kind, s.local, d.written);
      return progress;
    }
    case TweenKind::Value: {
      if (exact) return progress >= 1 ? s.to.x : s.from.x;
      return s.from.x + s.span.x * progress;
    }
    default: {
      if (exact)
        writeNamed(o, s, progress >= 1 ? s.to : s.from);
      else
        writeNamed(o, s, s.from + s.span * progress);
      return progress;
    }
  }
}

bool liveTarget(const TweenCallback& cb) {
  SceneObject* t = cb.target();
  return t && !t->destroyPending();
}

// Advances one tween by `dt`; true when a pass ended. Its calls are made by the caller, after
// the state is complete.
bool step(SceneObject& o, TweenState& s, float dt, float& value) {
  s.elapsed += dt;
  if (!s.begun) {
    if (s.elapsed < 0) return false;
    begin(o, s);
  }
  const bool passEnds = s.elapsed >= s.duration;
  if (passEnds) {
    // The end of a backward ping-pong pass is the start value.
    value = apply(o, s, s.forward ? 1.0f : 0.0f, true);
    ++s.passes;
    if (s.loop == TweenLoop::None || (s.loopCount > 0 && s.passes >= s.loopCount)) {
      s.ended = true;
    } else {
      if (s.loop == TweenLoop::PingPong) s.forward = !s.forward;
      s.elapsed -= s.duration;
      if (s.elapsed >= s.duration) s.elapsed = s.duration > 0 ? std::fmod(s.elapsed, s.duration) : 0;
    }
  } else {
    const float t = s.elapsed / s.duration;
    value = apply(o, s, s.curve(s.forward ? t : 1.0f - t), false);
  }
  return passEnds;
}

// The calls of a tween that just advanced. They may add tweens to the same Tweener (moving its
// array), replace or stop this one: only `d`, which stays put until the pass is over, is read.
void callBack(const TweenDetail& d, float value, bool passEnded) {
  if (d.params.onUpdate && liveTarget(d.params.onUpdate)) d.params.onUpdate(value);
  if (passEnded && d.params.onComplete && liveTarget(d.params.onComplete)) d.params.onComplete(value);
}

}  // namespace

// ---- TweenAxes, TweenCallback ----

TweenAxes TweenAxes::key(std::string_view axis, float value) {
  TweenAxes a;
  if (axis == "x") a.x = value;
  else if (axis == "y") a.y = value;
  else if (axis == "z") a.z = value;
  return a;
}

bool TweenCallback::operator()(float value) const {
  if (!fn_ || !target_) return false;
  fn_(value);
  return true;
}

// ---- Tweener ----

Tweener::Tweener() = default;

Tweener::Tweener(const Tweener& o) : ComponentOf<Tweener>(o) {
  if (o.destroyPending()) return;  // its tweens are over; the empty copy removes itself
  for (const TweenState& t : o.tweens_)
    if (!t.ended) {
      tweens_.push_back(t.copy());
      tweens_.back().id = gNextId++;
    }
}

Tweener::~Tweener() = default;

int Tweener::count() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenState& t) { return !t.ended; }));
}

bool Tweener::has(TweenKind kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const TweenState& t) { return !t.ended && t.kind == kind; });
}

void Tweener::onCreated() {
  if (!registered_) engine().service<TweenSystem>().enlist(*this);
}

void Tweener::remapRefs(const RefRemap& remap) {
  for (TweenState& t : tweens_) {
    t.detail->params.onUpdate.remapRefs(remap);
    t.detail->params.onComplete.remapRefs(remap);
  }
}

void Tweener::add(TweenState state) {
  for (TweenState& t : tweens_)
    if (!t.ended && replaces(state, t)) t.ended = someEnded_ = true;
  if (!advancing_) dropEnded();
  tweens_.push_back(std::move(state));
  if (!registered_) engine().service<TweenSystem>().enlist(*this);
}

bool Tweener::advance(float scaledDelta, float realDelta, int64_t frame) {
  advancing_ = true;
  SceneObject& o = object();
  // Callbacks may add tweens; those wait for the next frame anyway, so the count is fixed here.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A callback may have switched the object off or asked for this component's end.
    if (destroyPending() || !o.activeInHierarchy() || o.destroyPending()) break;
    TweenState& s = tweens_[i];
    if (s.ended || s.paused || s.requestedFrame >= frame) continue;
    float value = 0;
    const bool passEnded = step(o, s, s.ignoreTimeScale ? realDelta : scaledDelta, value);
    if (s.ended) someEnded_ = true;
    if (s.calls) callBack(*s.detail, value, passEnded);  // `s` may have moved after this
  }
  advancing_ = false;
  if (someEnded_ || tweens_.empty()) {
    dropEnded();
    removeIfEmpty();
  }
  return !tweens_.empty();
}

void Tweener::prefetch() const {
  __builtin_prefetch(tweens_.data());
  const auto* o = reinterpret_cast<const char*>(&object());
  for (size_t at = 0; at < sizeof(SceneObject); at += 64) __builtin_prefetch(o + at);
}

void Tweener::endAll() {
  for (TweenState& t : tweens_) t.ended = true;
  someEnded_ = true;
  if (!advancing_) dropEnded();
}

void Tweener::dropEnded() {
  std::erase_if(tweens_, [](const TweenState& t) { return t.ended; });
  someEnded_ = false;
}

void Tweener::removeIfEmpty() {
  if (count() == 0 && !destroyPending()) engine().destroy(*this);
}

// ---- TweenSystem ----

void TweenSystem::enlist(Tweener& tweener) {
  if (tweener.registered_) return;
  tweener.registered_ = true;
  tweeners_.emplace_back(&tweener);
}

[[gnu::flatten]] void TweenSystem::onAfterFrame() {
  const Time& time = engine().time();
  const float scaled = time.deltaTime();
  const float real = time.unscaledDeltaTime();
  const int64_t frame = time.frameCount();
  bool gone = false;
  // Tweeners enlisted by callbacks during this pass hold only tweens that wait for the next frame.
  const size_t n = tweeners_.size();
  for (size_t i = 0; i < n; ++i) {
    // Many tweens are bound by memory, not work: ask for a later Tweener, then for its tweens and
    // its object, while this one is advanced.
    if (i + kFetchAhead < n)
      if (const Tweener* later = tweeners_[i + kFetchAhead].get()) __builtin_prefetch(later);
    if (i + kFetchAhead / 2 < n)
      if (const Tweener* nearer = tweeners_[i + kFetchAhead / 2].get()) nearer->prefetch();
    Tweener* t = tweeners_[i].get();
    if (!t) {
      gone = true;
      continue;
    }
    // Inactive objects keep their tweens where they are until they are active again.
    const SceneObject& o = t->object();
    if (!t->enabled() || t->destroyPending() || !o.activeInHierarchy() || o.destroyPending()) continue;
    t->advance(scaled, real, frame);
  }
  if (gone) std::erase_if(tweeners_, [](const Ref<Tweener>& r) { return !r; });
}

// ---- requests ----

namespace tween {

TweenId start(SceneObject& object, TweenKind kind, const TweenAxes& axes, TweenValueRange range, Vec3 point,
              TweenParams params) {
  TweenState s;
  s.id = gNextId++;
  s.kind = kind;
  s.named = kind == TweenKind::LookAt ? std::array<bool, 3>{false, false, true} : namedAxes(axes);
  s.requestedFrame = object.engine().time().frameCount();
  s.elapsed = -std::max(0.0f, params.delay);
  s.curve = easeFunction(params.ease);
  s.loop = params.loop;
  s.loopCount = params.loopCount;
  s.local = params.local;
  s.ignoreTimeScale = params.ignoreTimeScale;
  s.calls = params.onUpdate || params.onComplete;
  s.detail = std::make_unique<TweenDetail>(axes, range, point, std::move(params));
  const TweenId id = s.id;
  Tweener* t = tweener(object);
  if (!t) t = &object.addComponent<Tweener>();
  t->add(std::move(s));
  return id;
}

TweenId moveTo(SceneObject& object, TweenAxes to, TweenParams params) {
  return start(object, TweenKind::Move, to, {}, {}, std::move(params));
}
TweenId scaleTo(SceneObject& object, TweenAxes to, TweenParams params) {
  return start(object, TweenKind::Scale, to, {}, {}, std::move(params));
}
TweenId rotateTo(SceneObject& object, TweenAxes to, TweenParams params) {
  return start(object, TweenKind::RotateTo, to, {}, {}, std::move(params));
}
TweenId rotateBy(SceneObject& object, TweenAxes by, TweenParams params) {
  return start(object, TweenKind::RotateBy, by, {}, {}, std::move(params));
}
TweenId valueTo(SceneObject& object, TweenValueRange range, TweenParams params) {
  return start(object, TweenKind::Value, {}, range, {}, std::move(params));
}
TweenId shakePosition(SceneObject& object, TweenAxes amount, TweenParams params) {
  return start(object, TweenKind::Shake, amount, {}, {}, std::move(params));
}
TweenId lookAt(SceneObject& object, Vec3 point, TweenParams params) {
  return start(object, TweenKind::LookAt, {}, {}, point, std::move(params));
}

Tweener* tweener(const SceneObject& object) { return object.getComponent<Tweener>(); }

bool hasTween(const SceneObject& object) { return tweener(object) != nullptr; }

void stop(SceneObject& object) {
  if (Tweener* t = tweener(object)) {
    t->endAll();
    t->removeIfEmpty();
  }
}

void stopByName(SceneObject& object, std::string_view name) {
  if (Tweener* t = tweener(object)) {
    for (TweenState& s : t->tweens_)
      if (s.detail->params.name == name) s.ended = t->someEnded_ = true;
    if (!t->advancing_) t->dropEnded();
    t->removeIfEmpty();
  }
}

bool stop(SceneObject& object, TweenId id) {
  Tweener* t = tweener(object);
  if (!t) return false;
  bool found = false;
  for (TweenState& s : t->tweens_)
    if (s.id == id && !s.ended) s.ended = found = t->someEnded_ = true;
  if (!t->advancing_) t->dropEnded();
  t->removeIfEmpty();
  return found;
}

void remove(SceneObject& object) { stop(object); }

void pause(SceneObject& object) {
  if (Tweener* t = tweener(object))
    for (TweenState& s : t->tweens_) s.paused = true;
}

void resume(SceneObject& object) {
  if (Tweener* t = tweener(object))
    for (TweenState& s : t->tweens_) s.paused = false;
}

}  // namespace tween

}  // namespace engine
