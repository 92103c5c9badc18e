/*
 * Keeps the built spaceship alive across scene loads and reacts to each load while enabled.
 * Loading the workshop or the menu destroys it, loading the flight scene puts the stored colour on
 * its two exhaust effects, and other scenes leave it as it is.
 */
#include "game/workshop/spaceship_singleton.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/media.h"
#include "save/preference_keys.h"
#include "game/core/scene_names.h"
#include "game/workshop/spaceship_layout.h"

namespace {

// Has to be text that Rgba::fromHex accepts, since OnSceneLoaded dereferences the result of
// parsing it.
constexpr const char* kSingletonDefaultColor = "#FF611AFF";

}  // namespace

void SpaceshipSingleton::onCreated() {
  engine::log::info("Dont Destroy");
  engine().dontDestroyOnLoad(object());
}

void SpaceshipSingleton::onEnabled() {
  // The callback holds a Ref and looks it up on each load, so a load reported after the spaceship
  // is gone does nothing.
  subscription_ = engine().onSceneLoaded([self = engine::Ref<SpaceshipSingleton>(this)](const std::string& scene) {
    if (SpaceshipSingleton* s = self.get()) s->OnSceneLoaded(scene);
  });
}

void SpaceshipSingleton::onDisabled() {
  if (subscription_ != 0) engine().offSceneLoaded(subscription_);
  // Zero means not subscribed, so a second disable does not unsubscribe again.
  subscription_ = 0;
}

void SpaceshipSingleton::OnSceneLoaded(const std::string& scene) {
  engine::log::info("OnSceneLoaded: " + scene);
  // Back in the workshop or the menu a launched spaceship has flown its flight: the workshop
  // builds the next one. Done here too, so no stray spaceship stays even without the audio object.
  if (scene == scenes::kSpaceBuilder || scene == scenes::kMenu) {
    engine().destroy(object());
    return;
  }
  if (scene != scenes::kSpaceScene) return;
  const std::string text = engine().prefs().getString(preference_keys::kColorID, "");
  auto colour = engine::Rgba::fromHex(text);
  if (!colour) {
    engine::log::warning("spaceship: \"" + text + "\" under colorID is not a colour; the exhaust keeps " +
                         kSingletonDefaultColor);
    colour = engine::Rgba::fromHex(kSingletonDefaultColor);
  }
  engine::SceneObject* spaceship = engine().findWithTag("Spaceship");
  engine::SceneObject* holder = spaceship ? spaceship->child(SpaceshipChild::Exhaust) : nullptr;
  if (!holder) return;
  // A missing side, or one without a particle effect, is skipped and the other still gets its
  // colour.
  for (int i : {ExhaustChild::Left, ExhaustChild::Right})
    if (engine::SceneObject* effect = holder->child(i))
      if (auto* particles = effect->getComponent<engine::ParticleEffect>()) particles->setStartColor(*colour);
}
