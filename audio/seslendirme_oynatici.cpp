/*
 * Passes its seslendirmeID to the shared SoundManager; without one, nothing happens.
 */
#include "audio/seslendirme_oynatici.h"

#include "audio/sound_manager.h"
#include "flight/registries.h"

void SeslendirmeOynatici::PlaySeslendirme() {
  if (SoundManager* narration = Managers::soundManager.get()) narration->PlaySound(seslendirmeID);
}
