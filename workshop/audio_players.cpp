/*
 * Finds the two sound players by object name and component type, giving null when the object or
 * the component is absent.
 */
#include "workshop/audio_players.h"

#include "audio/other_sounds.h"
#include "audio/sound_manager.h"
#include "platform/engine.h"

namespace audio_players {
namespace {

template <class Player>
Player* playerOn(const engine::Engine& engine, const char* name) {
  // Checked first, so a player is not handed out without this object even if its own exists.
  if (!engine.find("SoundAndMusic")) return nullptr;
  engine::SceneObject* object = engine.find(name);
  return object ? object->getComponent<Player>() : nullptr;
}

}  // namespace

SoundManager* sound(const engine::Engine& engine) { return playerOn<SoundManager>(engine, "Sound"); }
OtherSounds* other(const engine::Engine& engine) { return playerOn<OtherSounds>(engine, "Other"); }

}  // namespace audio_players
