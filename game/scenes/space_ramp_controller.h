#pragma once
// The launch ramp: a big digit counts down 3, 2, 1 with a sound, then the carried spaceship
// lights its exhaust and climbs away while the device vibrates.

#include <cstdint>
#include <memory>

#include "engine/art.h"
#include "game/audio/sound_ids.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

class SpaceRampController : public engine::ComponentOf<SpaceRampController> {
 public:
  // The countdown display: a sprite showing the digit, a tween event that calls setTimer at
  // the end of each pass, and a particle effect on child CountDownChild::Effect.
  engine::Ref<engine::SceneObject> countDown;
  std::shared_ptr<engine::Sprite> img1, img2, img3;  // the digits; the display starts on 3

  static constexpr engine::Vec3 kLaunchTarget{0, 30, 0};
  static constexpr float kLaunchSeconds = 15;
  static constexpr float kVibrationInterval = 0.5f;
  static constexpr float kVibrationSeconds = 5;
  static constexpr int32_t kCountdownSound = sound_id::other::kCountdown;
  static constexpr int32_t kLaunchSound = sound_id::sound::kLaunch;

  /// Starts the countdown display, its effect and the countdown sound.
  void onFirstActive() override;
  /// Silences the narration once, as soon as the loading overlay shows.
  void onFrame() override;
  /// One countdown step; six calls lead from the first digit to the launch.
  void setTimer();
  /// Stops the narration source on "Sound".
  void finalizeSystem();

  void listFields(engine::Fields& fields) override;

 private:
  void Launch();
  void Vibrate();
  engine::Routine StopVibrating();

  int32_t counter = 6;
  bool finalFlag = false;
  float length = 0;  // seconds of the countdown sound
};
