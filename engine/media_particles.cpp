#include <algorithm>
#include <cmath>

#include "engine/media.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

namespace {
// splitmix64: cheap, and the effect's stream stays apart from the game's random source.
uint64_t nextBits(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A direction given in world axes, in the object's own axes (and back).
Vec3 toWorldDirection(const SceneObject& o, Vec3 v) { return o.transformPoint(v) - o.transformPoint({}); }
Vec3 toLocalDirection(const SceneObject& o, Vec3 v) {
  const Vec3 origin = o.position();
  return o.inverseTransformPoint(origin + v) - o.inverseTransformPoint(origin);
}
}  // namespace

float ParticleEffect::nextRandom() {
  return static_cast<float>(nextBits(state_.value.random) >> 40) / static_cast<float>(1u << 24);
}

void ParticleEffect::play() {
  if (!isActiveAndEnabled() || state_.value.playing) return;
  State& s = state_.value;
  s.playing = true;
  s.playTime = 0;
  s.emitDebt = 0;
  s.random = seed;
  emit(burstCount);
}

void ParticleEffect::stop() { state_.value.playing = false; }

void ParticleEffect::stopAndClear() {
  stop();
  clear();
}

void ParticleEffect::clear() { state_.value.particles.clear(); }

void ParticleEffect::emit(int count) {
  if (!isActiveAndEnabled()) return;
  for (int i = 0; i < count && static_cast<int>(state_.value.particles.size()) < maxParticles; ++i) spawnOne();
}

void ParticleEffect::spawnOne() {
  const SceneObject& o = object();
  const float turn = (nextRandom() * 2 - 1) * spreadDegrees;
  const Vec3 localVelocity = Vec3(rotated(direction.normalized(), turn) * startSpeed);
  Particle p;
  p.lifetime = std::max(startLifetime, 0.0f);
  p.size = startSize;
  p.color = startColor_;
  p.startAlpha = startColor_.a;
  if (space_ == SimulationSpace::World) {
    p.position = o.position();
    // Turned with the emitter but not stretched by its scale: speed means world units per second.
    p.velocity = Vec3(rotated(localVelocity.xy(), o.eulerAngles().z));
  } else {
    p.velocity = localVelocity;
  }
  state_.value.particles.push_back(p);
}

void ParticleEffect::setSimulationSpace(SimulationSpace space) {
  if (space == space_) return;
  // Live particles keep their place on screen when the space changes under them.
  for (Particle& p : state_.value.particles) {
    const SceneObject& o = object();
    if (space == SimulationSpace::World) {
      p.velocity = toWorldDirection(o, p.velocity);
      p.position = o.transformPoint(p.position);
    } else {
      p.velocity = toLocalDirection(o, p.velocity);
      p.position = o.inverseTransformPoint(p.position);
    }
  }
  space_ = space;
}

Vec3 ParticleEffect::worldPosition(const Particle& p) const {
  return space_ == SimulationSpace::World ? p.position : object().transformPoint(p.position);
}

void ParticleEffect::fade() const {
  State& s = state_.value;
  for (Particle& p : s.particles) {
    if (p.age <= 0) continue;  // not aged yet: still its start colour
    const float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    p.color.a = p.startAlpha * lerp(1.0f, s.fadedTo, life);
  }
  s.fadeStale = false;
}

void ParticleEffect::onEnabled() {
  if (playOnAwake) play();
}

void ParticleEffect::onDisabled() {
  // A switched-off effect leaves nothing behind, so switching it on again starts clean.
  state_.value.playing = false;
  clear();
}

void ParticleEffect::onFrame() {
  advance(useUnscaledTime ? engine().time().unscaledDeltaTime() : engine().time().deltaTime());
}

void ParticleEffect::advance(float dt) {
  if (dt <= 0) return;
  State& s = state_.value;
  std::vector<Particle>& live = s.particles;
  // Particles die oldest first unless the lifetime changed: the dead then lead, and go in one move.
  size_t dead = 0, leading = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    Particle& p = live[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      ++dead;
      if (leading == i) ++leading;  // every one before it died too
      continue;
    }
    p.position += p.velocity * dt;
  }
  if (dead == leading) live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(leading));
  else std::erase_if(live, [](const Particle& p) { return p.age >= p.lifetime; });
  s.fadedTo = endAlpha;
  s.fadeStale = true;
  if (!s.playing) return;
  float emitting = dt;
  s.playTime += dt;
  if (!looping && s.playTime >= duration) {
    emitting = std::max(0.0f, dt - (s.playTime - duration));
    s.playing = false;
  }
  s.emitDebt += std::max(emissionRate, 0.0f) * emitting;
  const int due = static_cast<int>(std::floor(s.emitDebt));
  s.emitDebt -= static_cast<float>(due);
  emit(due);
}

}  // namespace engine
