#pragma once
// The first screen: the game's name and its animated logo, then the menu (or, with several
// children on the device, the picker).

#include <memory>

#include "engine/art.h"
#include "engine/component.h"
#include "engine/routine.h"

class Splash : public engine::ComponentOf<Splash> {
 public:
  std::shared_ptr<engine::AudioClip> Bubble;  // scene data; the splash plays nothing itself
  bool SplashFlag = false;                    // scene data

  /// Seconds the splash stays before the next scene loads.
  static constexpr float kDelay = 2.3f;

  /// Starts the logo animation (trigger "Splash") and the delay before the next scene.
  void onFirstActive() override;

 private:
  engine::Routine LoadMenu();
};
