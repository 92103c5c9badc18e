/*
 * Keeps its object alive across scene loads and, whenever "Space Scene" has loaded, sets the start
 * colour of both exhaust effects from the stored preference. The subscription lasts from
 * onEnabled() to onDisabled().
 */
#include "workshop/spaceship_singleton.h"

#include <charconv>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"

namespace {

constexpr engine::Rgba kDefaultExhaust{1.0f, 97 / 255.0f, 26 / 255.0f, 1.0f};  // "#FF611AFF"

engine::Rgba parseColor(const std::string& text) {
  // Exactly "#RRGGBBAA"; anything else gives the default colour.
  if (text.size() != 9 || text[0] != '#') return kDefaultExhaust;
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    unsigned value = 0;
    // Skips the '#' and takes two digits per channel: for i = 1 in "#FF611AFF" that is "61", or
    // 97.
    const char* begin = text.data() + 1 + 2 * i;
    auto [end, ec] = std::from_chars(begin, begin + 2, value, 16);
    // from_chars() accepts "1G" as 1 and stops early, so the end is checked as well.
    if (ec != std::errc() || end != begin + 2) return kDefaultExhaust;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

void SpaceshipSingleton::onCreated() {
  engine::log::info("Dont Destroy");
  engine().dontDestroyOnLoad(object());
}

void SpaceshipSingleton::onEnabled() {
  // The callback holds a Ref instead of this, so it does nothing once the component is gone.
  engine::Ref<SpaceshipSingleton> self(this);
  subscription_ = engine().onSceneLoaded([self](const std::string& scene) {
    if (SpaceshipSingleton* s = self.get()) s->OnSceneLoaded(scene);
  });
}

void SpaceshipSingleton::onDisabled() {
  if (subscription_) engine().offSceneLoaded(subscription_);
  // 0 marks no subscription, so a second call removes nothing.
  subscription_ = 0;
}

void SpaceshipSingleton::OnSceneLoaded(const std::string& scene) {
  engine::log::info("OnSceneLoaded: " + scene);
  if (scene != "Space Scene") return;
  const engine::Rgba color = parseColor(engine().prefs().getString("colorID"));
  engine::SceneObject* spaceship = engine().findWithTag("Spaceship");
  if (!spaceship) return;
  if (engine::SceneObject* exhaust = spaceship->child(0))
    for (int i = 0; i < 2; ++i)
      if (engine::SceneObject* jet = exhaust->child(i))
        if (auto* effect = jet->getComponent<engine::ParticleEffect>()) effect->setStartColor(color);
}
