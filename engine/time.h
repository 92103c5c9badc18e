#pragma once
// Frame time: scaled and real, the time scale, and the fixed physics step.

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Scaled seconds of this frame; inside a physics step, the fixed step.
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  /// Real seconds of this frame, whatever the time scale.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled seconds since the engine started.
  double time() const { return time_; }
  /// Real seconds since the engine started.
  double unscaledTime() const { return unscaledTime_; }
  /// Multiplier of scaled time; 0 freezes everything that follows it.
  float timeScale() const { return timeScale_; }
  /// Sets the time scale (negative values count as 0).
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  /// Length of one physics step in scaled seconds.
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  /// Number of frames begun so far.
  int64_t frameCount() const { return frameCount_; }
  /// Frames per second the front end aims for; -1 for as fast as possible.
  int targetFrameRate() const { return targetFrameRate_; }
  /// Sets the frame rate the front end aims for.
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  /// True while physics-step hooks run.
  bool inPhysicsStep() const { return inPhysicsStep_; }

 private:
  friend class Engine;
  // Longest frame the simulation accepts, so one hitch cannot run away with physics.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  void beginFrame(double realSeconds) {
    const float real = static_cast<float>(realSeconds < 0 ? 0 : realSeconds);
    unscaledDeltaTime_ = real;
    const float capped = real > kMaximumDeltaTime ? kMaximumDeltaTime : real;
    deltaTime_ = capped * timeScale_;
    unscaledTime_ += real;
    time_ += deltaTime_;
    ++frameCount_;
  }

  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool inPhysicsStep_ = false;
};

}  // namespace engine
