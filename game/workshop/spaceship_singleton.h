#pragma once
// Carries the built spaceship from the workshop through the ramp into the flight.

#include <string>

#include "engine/component.h"
#include "game/core/flight_views.h"

class SpaceshipSingleton : public engine::ComponentOf<SpaceshipSingleton>, public CarriedSpaceship {
 public:
  // inUsage (CarriedSpaceship): set once the ramp has loaded with this spaceship

  /// Keeps the spaceship alive across scene loads.
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  /// After each scene load: in the flight, gives the exhaust the chosen colour back; back in the
  /// workshop or the menu, the launched spaceship goes.
  void OnSceneLoaded(const std::string& scene);

 private:
  int subscription_ = 0;
};
