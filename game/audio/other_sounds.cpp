/*
 * Turns an effect id into a clip and a volume, and plays nothing when the clip or source is
 * missing or a spoken clip would overlap another voice.
 */
#include "game/audio/other_sounds.h"

#include "game/audio/clip_by_id.h"
#include "game/audio/sound_ids.h"
#include "game/audio/voice_turns.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/scene_object.h"

namespace {

float otherVolumeFor(int32_t soundId) {
  if (soundId == sound_id::other::kSlideIn || soundId == sound_id::other::kSlideOut) return 1.0f;
  if (soundId == sound_id::other::kCountdown) return 0.8f;
  return 0.171f;
}

}  // namespace

void OtherSounds::PlaySound(int32_t soundId) {
  if (!isSoundActive) return;
  engine::AudioSource* source = getComponent<engine::AudioSource>();
  auto clip = clipById(engine(), sounds, soundId, missingReported_, object().name());
  if (!clip || !source) return;
  // A cheer would talk over the guide: it belongs to its moment, so it is let go.
  if (voice_turns::speechOf(clip.get()) != engine::Speech::None && voice_turns::someoneElseSpeaking(engine(), source))
    return;
  // The source keeps its volume between effects, so without this an effect due at 0.171 would play
  // at a slide's 1.0.
  source->setVolume(otherVolumeFor(soundId));
  playFromStart(*source, std::move(clip));
}
