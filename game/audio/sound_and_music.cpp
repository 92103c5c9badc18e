/*
 * Subscribes the registered instance to scene loads and handles tagged ships in three scenes. The
 * ramp marks a ship as in use. The workshop destroys a ship with that mark, while the menu
 * destroys the one it finds, marked or not.
 */
#include "game/audio/sound_and_music.h"

#include "engine/engine.h"
#include "game/core/scene_names.h"
#include "game/core/flight_views.h"

namespace {
constexpr const char* kShipTag = "Spaceship";
}  // namespace

void SoundAndMusic::onCreated() {
  Singleton<SoundAndMusic>::onCreated();
  // A copy that is not the registered instance never subscribes; a nonzero id means already
  // subscribed.
  if (Instance() != this || listener_ != 0) return;
  listener_ = engine().onSceneLoaded([this](const std::string& scene) { OnSceneLoaded(scene); });
}

void SoundAndMusic::onDestroyed() {
  if (listener_ != 0) engine().offSceneLoaded(listener_);
  listener_ = 0;
}

void SoundAndMusic::OnSceneLoaded(const std::string& sceneName) {
  engine::Engine& e = engine();
  if (sceneName == scenes::kMenu) {
    if (engine::SceneObject* ship = e.findWithTag(kShipTag)) e.destroy(*ship);
  } else if (sceneName == scenes::kSpaceBuilder) {
    // Only the launched spaceship goes; the workshop's new one stays.
    for (engine::SceneObject* ship : e.findAllWithTag(kShipTag)) {
      const auto* carried = ship->getComponent<CarriedSpaceship>();
      if (carried && carried->inUsage) {
        e.destroy(*ship);
        // At most one ship is destroyed per load.
        break;
      }
    }
  } else if (sceneName == scenes::kRamp) {
    if (engine::SceneObject* ship = e.findWithTag(kShipTag))
      if (auto* carried = ship->getComponent<CarriedSpaceship>()) carried->inUsage = true;
  }
}
