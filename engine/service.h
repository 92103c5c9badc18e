#pragma once
// The base of the engine's parts that take part in the frame. Apart from engine.h so that a
// service's header (tweens, physics, interface, media) needs no more of the engine than this.

#include "engine/fwd.h"

namespace engine {

/// A part of the engine that takes part in the frame (physics, tweens, interface, media).
class Service {
 public:
  explicit Service(Engine& engine) : engine_(engine) {}
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  Engine& engine() const { return engine_; }

  /// After input was applied, before anything else runs (pointer routing).
  virtual void onFrameStart() {}
  /// Before the physics-step hooks of each step.
  virtual void onBeforePhysicsStep() {}
  /// After the physics-step hooks of each step: advance the world and deliver contacts.
  virtual void onPhysicsStep(float /*fixedDeltaTime*/) {}
  /// After frame hooks, routines and invocations (tweens advance here).
  virtual void onAfterFrame() {}
  /// Last thing in the frame, after destruction and scene changes.
  virtual void onEndOfFrame() {}
  /// Before the old scene's objects are torn down on a scene change.
  virtual void onSceneUnloading() {}

 private:
  Engine& engine_;
};

}  // namespace engine
