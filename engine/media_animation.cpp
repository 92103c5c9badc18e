/*
 * Advances an animation state's clock and turns it into placement and tint. Each update first
 * takes the waiting triggers, then adds the scaled time, then applies the current clip, moving on
 * to the next state when a non-looping clip has run out. Keyframes overwrite a property, while
 * procedural motion is added to it and remembered in the applied offsets. Those offsets are
 * subtracted again before new ones are added or another state is entered, so they never build up.
 */
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/scene_object.h"

namespace engine {

namespace {
Vec3 mixKeys(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Rgba mixKeys(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Linear between the keys around `t`; the first and last keys hold outside them.
template <class T>
T sample(const std::vector<AnimationKey<T>>& keys, float t) {
  // The list must not be empty, which apply checks first, and keys must be in ascending time for
  // the search below to find the right pair.
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      const float span = b.time - a.time;
      // Keys at 1 s and 3 s read at 1.5 s mix with weight 0.25.
      return span > 0 ? mixKeys(a.value, b.value, (t - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

template <class T>
float lastKeyTime(const std::vector<AnimationKey<T>>& keys) {
  float latest = 0;
  for (const auto& k : keys) latest = std::max(latest, k.time);
  return latest;
}

// Gives functions that return a reference a string that outlives the call.
const std::string kNoState;
}  // namespace

float AnimationClip::length() const {
  return std::max({lastKeyTime(position), lastKeyTime(scale), lastKeyTime(rotation), lastKeyTime(color)});
}

const AnimationState* AnimationSet::state(std::string_view stateName) const {
  for (const auto& s : states)
    if (s.name == stateName) return &s;
  return nullptr;
}

namespace {
const std::string& defaultStateOf(const AnimationSet& set) {
  if (!set.defaultState.empty()) return set.defaultState;
  return set.states.empty() ? kNoState : set.states.front().name;
}
}  // namespace

const std::string& AnimationController::currentState() const {
  // Before the first update nothing has been entered yet, so this names the state that update will
  // enter.
  if (!state_.value.entered && set_) return defaultStateOf(*set_);
  return state_.value.current;
}

void AnimationController::setAnimationSet(std::shared_ptr<const AnimationSet> set) {
  // Must come before the offsets' owner state changes, or the old motion's last offset would stay
  // in the object's placement.
  removeProceduralOffset();
  set_ = std::move(set);
  State& s = state_.value;
  s.pending.clear();
  s.current.clear();
  s.time = 0;
  s.entered = false;
  if (set_) enter(defaultStateOf(*set_));
}

void AnimationController::setTrigger(const std::string& trigger) {
  State& s = state_.value;
  s.history.push_back(trigger);
  // A trigger is a flag: setting it twice before it is taken still fires once.
  if (std::find(s.pending.begin(), s.pending.end(), trigger) == s.pending.end()) s.pending.push_back(trigger);
}

void AnimationController::resetTrigger(const std::string& trigger) { std::erase(state_.value.pending, trigger); }

bool AnimationController::play(const std::string& stateName) {
  // A refused name leaves the current state running; an accepted one restarts from time 0, even if
  // it is already current, and is posed at the next update.
  if (!set_ || !set_->state(stateName)) {
    log::warning("Animation state \"" + stateName + "\" is not in the animation set");
    return false;
  }
  enter(stateName);
  return true;
}

void AnimationController::enter(const std::string& stateName) {
  removeProceduralOffset();
  State& s = state_.value;
  s.current = stateName;
  s.time = 0;
  s.entered = true;
}

void AnimationController::removeProceduralOffset() {
  State& s = state_.value;
  if (s.appliedPosition == Vec3{} && s.appliedRotation == Vec3{} && s.appliedScale == Vec3{}) return;
  SceneObject& o = object();
  o.setLocalPosition(o.localPosition() - s.appliedPosition);
  o.setLocalEulerAngles(o.localEulerAngles() - s.appliedRotation);
  o.setLocalScale(o.localScale() - s.appliedScale);
  s.appliedPosition = s.appliedRotation = s.appliedScale = Vec3{};
}

void AnimationController::onFrame() {
  update(useUnscaledTime ? engine().time().unscaledDeltaTime() : engine().time().deltaTime());
}

void AnimationController::update(float seconds) {
  if (!set_) return;
  State& s = state_.value;
  if (!s.entered) enter(defaultStateOf(*set_));
  // The whole batch is taken at once, so triggers that lead nowhere are dropped too. With several
  // valid ones each is entered in turn and the last one wins.
  const std::vector<std::string> triggers = std::move(s.pending);
  s.pending.clear();
  for (const auto& trigger : triggers) {
    auto it = set_->triggers.find(trigger);
    if (it == set_->triggers.end() || !set_->state(it->second)) {
      log::warning("Animation trigger \"" + trigger + "\" leads nowhere in the animation set \"" + set_->name + "\"");
      continue;
    }
    enter(it->second);
  }
  s.time += seconds * speed;
  const AnimationState* state = set_->state(s.current);
  if (!state) return;
  const AnimationClip& clip = state->clip;
  // A clip of 0.5 s at time 0.53 has ended: the next state starts at 0 and the extra 0.03 s is
  // dropped. At most one such step happens per update.
  if (!clip.loop && !state->next.empty() && s.time >= clip.length() && set_->state(state->next)) {
    // Properties the next clip does not animate keep this final pose.
    apply(clip);  // the last pose of this clip, then the next state from its start
    enter(state->next);
    state = set_->state(s.current);
  }
  apply(state->clip);
}

void AnimationController::apply(const AnimationClip& clip) {
  State& s = state_.value;
  SceneObject& o = object();
  const float length = clip.length();
  // A looping 2 s clip at time 5 reads its keys at 1; a non-looping one stays at 2. The procedural
  // motion below uses the unwrapped time, so it does not jump when the keys loop.
  const float t = clip.loop && length > 0 ? std::fmod(s.time, length) : std::min(s.time, length);
  // Keyframes set the placement outright, which also drops any procedural offset on that property.
  if (!clip.position.empty()) {
    o.setLocalPosition(sample(clip.position, t));
    s.appliedPosition = {};
  }
  if (!clip.rotation.empty()) {
    o.setLocalEulerAngles(sample(clip.rotation, t));
    s.appliedRotation = {};
  }
  if (!clip.scale.empty()) {
    o.setLocalScale(sample(clip.scale, t));
    s.appliedScale = {};
  }
  if (!clip.color.empty())
    if (auto* sprite = o.getComponent<SpriteRenderer>()) sprite->setColor(sample(clip.color, t));

  if (clip.motion == ProceduralMotion::None) return;
  // Procedural motion is an offset on top of the placement, so tweens moving the object still work.
  const float wave = std::sin(2 * kPi * clip.frequency * s.time);
  Vec3 position, rotation, scale;
  switch (clip.motion) {
    case ProceduralMotion::Bob: position.y = clip.amplitude * wave; break;
    case ProceduralMotion::Wave: rotation.z = clip.amplitude * wave; break;
    case ProceduralMotion::Talk: scale.y = clip.amplitude * std::fabs(wave); break;
    case ProceduralMotion::Pulse: scale.x = scale.y = clip.amplitude * wave; break;
    // The remainder keeps the angle small and its sign: 90 degrees per second after 5 s gives 450,
    // applied as 90.
    case ProceduralMotion::Spin: rotation.z = std::fmod(clip.amplitude * s.time, 360.0f); break;
    case ProceduralMotion::None: break;
  }
  // With an old offset of 0.1 and a new one of 0.05, a y of 2.1 becomes 2.05; if a tween had moved
  // it to 3.1, it becomes 3.05.
  o.setLocalPosition(o.localPosition() - s.appliedPosition + position);
  o.setLocalEulerAngles(o.localEulerAngles() - s.appliedRotation + rotation);
  o.setLocalScale(o.localScale() - s.appliedScale + scale);
  s.appliedPosition = position;
  s.appliedRotation = rotation;
  s.appliedScale = scale;
}

}  // namespace engine
