/*
 * Finds the players afresh on each call and caches nothing, so a caller gets null as soon as the
 * root, the named object or its component is missing.
 */
#include "game/audio/audio_players.h"

#include "game/audio/music_manager.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "game/core/flight_context.h"
#include "engine/engine.h"

namespace audio_players {
namespace {

template <class Player>
Player* playerOn(const engine::Engine& engine, const char* name) {
  // The root only gates the lookup; the next search goes by the player's name alone.
  if (!engine.find(kSoundAndMusic)) return nullptr;
  engine::SceneObject* object = engine.find(name);
  return object ? object->getComponent<Player>() : nullptr;
}

}  // namespace

SoundManager* sound(const engine::Engine& engine) { return playerOn<SoundManager>(engine, kSound); }
OtherSounds* other(const engine::Engine& engine) { return playerOn<OtherSounds>(engine, kOther); }
MusicManager* music(const engine::Engine& engine) { return playerOn<MusicManager>(engine, kMusic); }

bool soundOn(const engine::Engine& engine) {
  // A flight's own player settles the answer even when its switch is off.
  if (const SoundManager* flight = FlightContext::current().soundManager.get()) return flight->isSoundActive;
  if (const SoundManager* persistent = sound(engine)) return persistent->isSoundActive;
  return true;
}

}  // namespace audio_players
