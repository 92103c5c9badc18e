/*
 * Keeps three records of each switch in step: the flag on the player, the off mark on the button
 * and the stored preference. On first activation the stored value flows out to the flags and
 * marks. On a tap the player's flag is the one read and inverted, and the mark and the preference
 * follow it. For sound, the narration player's flag decides and the effects player is given the
 * same value.
 */
#include "game/audio/audio_button_controller.h"

#include <string>

#include "game/audio/audio_players.h"
#include "game/audio/music_manager.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "save/preference_keys.h"
#include "game/core/scene_names.h"

namespace {

void showOffMark(const engine::Ref<engine::SceneObject>& button, bool off) {
  if (engine::SceneObject* b = button.get())
    if (engine::SceneObject* mark = b->child(0)) mark->setActive(off);
}

bool isMenu(const engine::Engine& e) { return e.activeSceneName() == scenes::kMenu; }

}  // namespace

void AudioButtonController::onFirstActive() {
  engine::Engine& e = engine();
  soundButton = e.find("SoundButton");
  // A scene without the button leaves the players' flags as they are and greets nobody.
  if (soundButton) {
    soundManager = audio_players::sound(e);
    otherSounds = audio_players::other(e);
    const int32_t stored = e.prefs().getInt(preference_keys::kSound, 1);
    engine::log::info("audio: stored Sound switch " + std::to_string(stored));
    const bool on = stored == 1;  // anything but 1 counts as off
    if (SoundManager* sound = soundManager.get()) sound->isSoundActive = on;
    if (OtherSounds* other = otherSounds.get()) other->isSoundActive = on;
    showOffMark(soundButton, !on);
    if (on && isMenu(e))
      if (SoundManager* sound = soundManager.get()) sound->PlaySound(sound_id::sound::kGreeting);
  }

  musicButton = e.find("MusicButton");
  if (musicButton) {
    const bool on = e.prefs().getInt(preference_keys::kMusic, 1) == 1;
    musicManager = audio_players::music(e);
    // Set before PlaySound below, which returns at once while the flag is false.
    if (MusicManager* music = musicManager.get()) music->isMusicActive = on;
    showOffMark(musicButton, !on);
    if (on && isMenu(e))
      if (MusicManager* music = musicManager.get()) music->PlaySound(sound_id::music::kMusic);
  }
}

void AudioButtonController::ChangeSound() {
  engine::Engine& e = engine();
  // The references may still be empty here, as when the button or players were missing on first
  // activation, so each is looked up again.
  if (!soundButton) soundButton = e.find("SoundButton");
  if (!soundManager) soundManager = audio_players::sound(e);
  if (!otherSounds) otherSounds = audio_players::other(e);
  SoundManager* sound = soundManager.get();
  // Without a narration player the tap changes nothing, not even the stored preference.
  if (!sound) return;
  // A true flag gives on = false: the mark shows, the narration stops and 0 is stored, which
  // onFirstActive later reads as off.
  const bool on = !sound->isSoundActive;
  sound->isSoundActive = on;
  if (OtherSounds* other = otherSounds.get()) other->isSoundActive = on;
  showOffMark(soundButton, !on);
  if (!on) sound->StopSound();
  e.prefs().setInt(preference_keys::kSound, on ? 1 : 0);
}

void AudioButtonController::ChangeMusic() {
  engine::Engine& e = engine();
  if (!musicButton) musicButton = e.find("MusicButton");
  if (!musicManager) musicManager = audio_players::music(e);
  MusicManager* music = musicManager.get();
  if (!music) return;
  const bool on = !music->isMusicActive;
  music->isMusicActive = on;
  showOffMark(musicButton, !on);
  // The flag is already true by now, so PlaySound does not refuse the request.
  if (on)
    music->PlaySound(sound_id::music::kMusic);
  else
    music->StopSound();
  e.prefs().setInt(preference_keys::kMusic, on ? 1 : 0);
}

void AudioButtonController::listFields(engine::Fields& fields) {
  // Each is found by name when missing, so scene data may leave them empty.
  fields.ref("musicButton", musicButton)
      .ref("soundButton", soundButton)
      .ref("musicManager", musicManager)
      .ref("otherSounds", otherSounds)
      .ref("soundManager", soundManager);
}
