/*
 * Finds a voice other than the asking one by going through three audio sources in a fixed order
 * and returning the first playing clip that carries speech; nothing is kept between calls.
 */
#include "game/audio/voice_turns.h"

#include "game/audio/audio_players.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "game/core/flight_context.h"
#include "engine/art.h"
#include "engine/media.h"

namespace voice_turns {

engine::Speech speechOf(const engine::AudioClip* clip) { return clip ? clip->speech : engine::Speech::None; }

const engine::AudioClip* someoneElseSpeaking(const engine::Engine& engine, const engine::AudioSource* asking) {
  // Each player looked up once: this runs every frame.
  const SoundManager* sound = audio_players::sound(engine);
  const OtherSounds* other = audio_players::other(engine);
  const SoundManager* flight = FlightContext::current().soundManager.get();
  const engine::AudioSource* players[] = {
      sound ? sound->audioSource() : nullptr,
      other ? other->getComponent<engine::AudioSource>() : nullptr,
      flight ? flight->audioSource() : nullptr,
  };
  for (const engine::AudioSource* source : players) {
    // A missing player is null and drops out here. The asking source is passed over so that a line
    // does not wait for itself.
    if (!source || source == asking || !source->isPlaying()) continue;
    // A playing clip without speech does not hold a voice back, so the search goes on to the next
    // player.
    if (speechOf(source->clip().get()) != engine::Speech::None) return source->clip().get();
  }
  return nullptr;
}

}  // namespace voice_turns
