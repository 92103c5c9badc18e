#pragma once
// "Who is playing?": the picker's big pictures, one a child; a tap plays as that child.

#include <functional>

#include "engine/component.h"
#include "engine/engine.h"

class ProfilePicker : public engine::ComponentOf<ProfilePicker> {
 public:
  /// Places the pictures for a screen (scene data): called at first and whenever the screen changes.
  std::function<void(const engine::Screen&)> layout;

  /// The guide asks who is playing (when the sound is on).
  void onFirstActive() override;
  /// Lays the pictures out again when the window turns or changes size.
  void onFrame() override;
  /// Plays as the child at `place` (1 to the number of profiles) and goes to the menu.
  void Choose(int place);

  /// Plays as the profile of `folder` from now on: its files, its preferences, and a run that
  /// starts afresh (the spaceship's level and base are the child's own). False for no such profile.
  static bool playAs(engine::Engine& engine, int folder);

 private:
  bool chosen_ = false;  // a second tap while the menu loads changes nothing
  engine::Screen laidOutFor_{0, 0};
};
