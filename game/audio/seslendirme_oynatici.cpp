/*
 * Forwards the checkpoint's id to the flight context's player; without one, nothing plays.
 */
#include "game/audio/seslendirme_oynatici.h"

#include "game/audio/sound_manager.h"
#include "game/core/flight_context.h"

void SeslendirmeOynatici::PlaySeslendirme() {
  if (SoundManager* narration = FlightContext::of(engine()).soundManager.get()) narration->PlaySound(seslendirmeID);
}
