/*
 * Appends each requested id, repeats included, unless the switch is off.
 */
#include "audio/other_sounds.h"

void OtherSounds::PlaySound(int32_t soundId) {
  if (!isSoundActive) return;
  requested.push_back(soundId);
}
