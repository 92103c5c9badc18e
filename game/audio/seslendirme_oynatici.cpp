#include "game/audio/seslendirme_oynatici.h"

#include "game/audio/sound_manager.h"
#include "game/flight/registries.h"

void SeslendirmeOynatici::PlaySeslendirme() {
  if (SoundManager* narration = Managers::soundManager.get()) narration->PlaySound(seslendirmeID);
}
