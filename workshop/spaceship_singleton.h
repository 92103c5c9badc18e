#pragma once
// Carried by the launched spaceship: keeps it alive across scene loads and gives its exhaust
// its colour back in the flight scene.

#include <string>

#include "platform/component.h"

class SpaceshipSingleton : public engine::ComponentOf<SpaceshipSingleton> {
 public:
  bool inUsage = false;  // set when the ramp has loaded with this spaceship

  /// Logs "Dont Destroy" and keeps the spaceship across scene loads.
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  /// Logs the scene; in the flight scene, recolours the exhaust from "colorID".
  void OnSceneLoaded(const std::string& scene);

 private:
  int subscription_ = 0;
};
