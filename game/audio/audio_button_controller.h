#pragma once
// The sound and music switch buttons: applies the stored switches and flips them on a tap.

#include "game/audio/music_manager.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "engine/component.h"
#include "engine/object.h"

class AudioButtonController : public engine::ComponentOf<AudioButtonController> {
 public:
  engine::Ref<engine::SceneObject> musicButton;  // "MusicButton"; child 0 is its off mark
  engine::Ref<engine::SceneObject> soundButton;  // "SoundButton"; child 0 is its off mark
  engine::Ref<MusicManager> musicManager;        // on "Music"
  engine::Ref<OtherSounds> otherSounds;          // on "Other"
  engine::Ref<SoundManager> soundManager;        // on "Sound"

  /// Applies "Sound" and "Music" from the preference store; in "Menu" greets and starts the music.
  void onFirstActive() override;
  /// Switches sound and effects off (stopping the narration) or on, and stores the choice.
  void ChangeSound();
  /// Switches the music off or on (playing it from the start), and stores the choice.
  void ChangeMusic();

  void listFields(engine::Fields& fields) override;
};
