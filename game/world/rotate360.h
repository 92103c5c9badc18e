#pragma once
// Spins its object a full turn every 5 s without end, also while the game is paused.

#include "engine/component.h"
#include "engine/math.h"

class Rotate360 : public engine::ComponentOf<Rotate360> {
 public:
  /// Starts the spin.
  void onEnabled() override;

 private:
  engine::Vec3 rot{};
};
