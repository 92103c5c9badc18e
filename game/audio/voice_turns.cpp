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
  const engine::AudioSource* players[] = {
      audio_players::sound(engine) ? audio_players::sound(engine)->audioSource() : nullptr,
      audio_players::other(engine) ? audio_players::other(engine)->getComponent<engine::AudioSource>() : nullptr,
      FlightContext::current().soundManager ? FlightContext::current().soundManager->audioSource() : nullptr,
  };
  for (const engine::AudioSource* source : players) {
    if (!source || source == asking || !source->isPlaying()) continue;
    if (speechOf(source->clip().get()) != engine::Speech::None) return source->clip().get();
  }
  return nullptr;
}

}  // namespace voice_turns
