#pragma once
// Earth's landing zone (on Earth's arrival trigger): when landing is allowed, the returning
// rocket turns to the landing point, glides onto it while shrinking, and the workshop opens.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

namespace engine {
class Collider;
}

class EarthLandingManager : public engine::ComponentOf<EarthLandingManager> {
 public:
  float x = 1.2f;                      // the scale the pulsing image grows to
  engine::Ref<engine::SceneObject> image;  // pulses during a landing
  bool landRocket = false;             // landing on Earth is allowed

  /// Seconds from touching the zone to the workshop.
  static constexpr float kLandingSeconds = 4.0f;

  /// The rocket came in: land it when allowed.
  void onTriggerEnter(engine::Collider& other) override;
  /// The rocket left in normal flight: say so, and allow landing 5 s later.
  void onTriggerExit(engine::Collider& other) override;
  /// End of the landing glide: opens the workshop.
  void GoToStore();
  void listFields(engine::Fields& fields) override;

 private:
  engine::Routine Wait();
};
