/*
 * Keeps the sound and music switches in step across three places: the stored preference, the
 * active flag on the audio component and the off mark on the button. onFirstActive carries the
 * preferences into the flags and marks; ChangeSound and ChangeMusic later flip the component's
 * flag and store the result. A change starts from that flag, not from the preference. The sound
 * switch governs SoundManager and OtherSounds together, with SoundManager's flag deciding for
 * both.
 */
#include "audio/audio_button_controller.h"

#include <string>

#include "audio/music_manager.h"
#include "audio/other_sounds.h"
#include "audio/sound_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace {

constexpr const char* kSoundKey = "Sound";
constexpr const char* kMusicKey = "Music";
constexpr int32_t kGreeting = 7;
constexpr int32_t kMusic = 0;

template <class T>
T* componentOn(const engine::Engine& e, const char* objectName) {
  engine::SceneObject* o = e.find(objectName);
  return o ? o->getComponent<T>() : nullptr;
}

// The mark is the button's first child; a missing button or child is skipped.
void showOffMark(const engine::Ref<engine::SceneObject>& button, bool off) {
  if (engine::SceneObject* b = button.get())
    if (engine::SceneObject* mark = b->child(0)) mark->setActive(off);
}

bool isMenu(const engine::Engine& e) { return e.activeSceneName() == "Menu"; }

}  // namespace

void AudioButtonController::onFirstActive() {
  engine::Engine& e = engine();
  soundButton = e.find("SoundButton");
  // In a scene without this button the stored switch is not applied, and the components keep the
  // flags they have.
  if (soundButton) {
    soundManager = componentOn<SoundManager>(e, "Sound");
    otherSounds = componentOn<OtherSounds>(e, "Other");
    const int32_t stored = e.prefs().getInt(kSoundKey, 1);
    engine::log::info("audio: stored Sound switch " + std::to_string(stored));
    const bool on = stored == 1;  // anything but 1 counts as off
    // Set before the greeting below, because PlaySound drops requests while the flag is false.
    if (SoundManager* sound = soundManager.get()) sound->isSoundActive = on;
    if (OtherSounds* other = otherSounds.get()) other->isSoundActive = on;
    showOffMark(soundButton, !on);
    if (on && isMenu(e))
      if (SoundManager* sound = soundManager.get()) sound->PlaySound(kGreeting);
  }

  musicButton = e.find("MusicButton");
  if (musicButton) {
    const bool on = e.prefs().getInt(kMusicKey, 1) == 1;
    musicManager = componentOn<MusicManager>(e, "Music");
    if (MusicManager* music = musicManager.get()) music->isMusicActive = on;
    showOffMark(musicButton, !on);
    if (on && isMenu(e))
      if (MusicManager* music = musicManager.get()) music->PlaySound(kMusic);
  }
}

void AudioButtonController::ChangeSound() {
  engine::Engine& e = engine();
  if (!soundButton) soundButton = e.find("SoundButton");
  if (!soundManager) soundManager = componentOn<SoundManager>(e, "Sound");
  if (!otherSounds) otherSounds = componentOn<OtherSounds>(e, "Other");
  SoundManager* sound = soundManager.get();
  // Without a SoundManager nothing changes, not even the stored value, since its flag is the one
  // to flip.
  if (!sound) return;
  const bool on = !sound->isSoundActive;
  sound->isSoundActive = on;
  if (OtherSounds* other = otherSounds.get()) other->isSoundActive = on;
  showOffMark(soundButton, !on);
  // OtherSounds is not stopped here; its flag only blocks later requests.
  if (!on) sound->StopSound();
  e.prefs().setInt(kSoundKey, on ? 1 : 0);
}

void AudioButtonController::ChangeMusic() {
  engine::Engine& e = engine();
  if (!musicButton) musicButton = e.find("MusicButton");
  if (!musicManager) musicManager = componentOn<MusicManager>(e, "Music");
  MusicManager* music = musicManager.get();
  if (!music) return;
  const bool on = !music->isMusicActive;
  music->isMusicActive = on;
  showOffMark(musicButton, !on);
  // Switching on asks for the music at once, whereas ChangeSound requests nothing when it switches
  // on.
  if (on)
    music->PlaySound(kMusic);
  else
    music->StopSound();
  e.prefs().setInt(kMusicKey, on ? 1 : 0);
}

void AudioButtonController::listFields(engine::Fields& fields) {
  // Each is found by name when missing, so scene data may leave them empty.
  fields.ref("musicButton", musicButton)
      .ref("soundButton", soundButton)
      .ref("musicManager", musicManager)
      .ref("otherSounds", otherSounds)
      .ref("soundManager", soundManager);
}
