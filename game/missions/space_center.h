#pragma once
// A space centre's landing zone: once the rocket has left it in normal flight, coming back
// lands the rocket on the centre, makes the centre the base and opens the workshop.

#include "engine/component.h"

namespace engine {
class Collider;
}

class SpaceCenter : public engine::ComponentOf<SpaceCenter> {
 public:
  bool landRocket = false;  // landing on this centre is allowed
  bool s1 = false;          // the first space centre (else the second)

  /// Seconds from touching the zone to the workshop.
  static constexpr float kLandingSeconds = 2.0f;

  /// The rocket came in: land it when allowed.
  void onTriggerEnter(engine::Collider& other) override;
  /// The rocket left in normal flight: landing is allowed from now on.
  void onTriggerExit(engine::Collider& other) override;
  /// End of the landing glide: opens the workshop.
  void GoToStore();
};
