/*
 * Records ids while switched on; stopping the source leaves that record untouched.
 */
#include "audio/sound_manager.h"

void SoundManager::PlaySound(int32_t soundId) {
  if (!isSoundActive) return;
  requested.push_back(soundId);
}

void SoundManager::StopSound() {
  if (auto* source = audioSource()) source->stop();
}
