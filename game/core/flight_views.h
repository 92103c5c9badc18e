#pragma once
// What the lower ranks of the game ask of the flight's higher managers, as interfaces they
// implement: the flight state reads the mission on hand, the narration moves the guide. The
// flight context holds each manager a second time as the component behind these views.

#include <cstdint>
#include <memory>

namespace engine {
struct AnimationSet;
}

/// Mission progression as the flight state sees it (MissionManager).
class MissionProgress {
 public:
  /// The current mission's index (0 first); the mission count once all are done.
  virtual int32_t currentMissionIndex() const = 0;

 protected:
  ~MissionProgress() = default;
};

/// The guide character as the narration moves it (OrboAnimationManager).
class NarrationGuide {
 public:
  /// A narration with the guide starts: the guide takes the gestures `anim` and slides in.
  virtual void ActivateOrbo(const std::shared_ptr<const engine::AnimationSet>& anim) = 0;
  /// The narration is about to end: the guide slides out.
  virtual void DisableOrbo() = 0;

 protected:
  ~NarrationGuide() = default;
};

/// The spaceship carried from the workshop, as the audio object that sweeps it away sees it
/// (SpaceshipSingleton).
class CarriedSpaceship {
 public:
  virtual ~CarriedSpaceship() = default;
  bool inUsage = false;  // set once the ramp has loaded with this spaceship
};
