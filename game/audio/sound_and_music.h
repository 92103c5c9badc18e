#pragma once
// The audio object that lives for the whole run ("SoundAndMusic" with "Music", "Sound" and
// "Other"); on each scene load it also clears away spaceships carried from earlier scenes.

#include <string>

#include "game/audio/singleton.h"
#include "engine/fresh.h"

class SoundAndMusic : public engine::ComponentOf<SoundAndMusic, Singleton<SoundAndMusic>> {
 public:
  /// Registers the single instance and, if it is the one, listens for scene loads.
  void onCreated() override;
  /// Stops listening.
  void onDestroyed() override;
  /// Removes or marks the carried spaceship for the scene `sceneName` that has just loaded.
  void OnSceneLoaded(const std::string& sceneName);

 private:
  engine::Fresh<int> listener_;
};
