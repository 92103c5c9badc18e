/*
 * Turns a tap on a picture into the profile that plays, then loads the menu. The pictures are laid
 * out on first activation and again whenever the screen's size differs from the last one used.
 */
#include "game/scenes/profile_picker.h"

#include "engine/engine.h"
#include "game/audio/audio_players.h"
#include "game/audio/sound_ids.h"
#include "game/audio/sound_manager.h"
#include "game/core/run_context.h"
#include "game/core/scene_names.h"
#include "save/preference_keys.h"
#include "save/profiles.h"

void ProfilePicker::onFirstActive() {
  // Lays the pictures out before the question is spoken; `laidOutFor_` starts at 0 by 0, so a real
  // screen size counts as a change.
  onFrame();
  SoundManager* sound = audio_players::sound(engine());
  if (!sound) return;
  sound->isSoundActive = engine().prefs().getInt(preference_keys::kSound, 1) == 1;
  sound->PlaySound(sound_id::sound::kWhoIsPlaying);
}

void ProfilePicker::onFrame() {
  const engine::Screen& screen = engine().screen();
  if (!layout || (screen.width == laidOutFor_.width && screen.height == laidOutFor_.height)) return;
  laidOutFor_ = screen;
  layout(screen);
}

void ProfilePicker::Choose(int place) {
  if (chosen_) return;
  const profiles::Profile* profile = profiles::Profiles::of(engine()).at(place);
  if (!profile || !playAs(engine(), profile->folder)) return;
  // Set only after the profile was entered, so a tap on an empty place leaves the picker usable.
  chosen_ = true;
  if (SoundManager* sound = audio_players::sound(engine())) sound->PlaySound(sound_id::sound::kButton);
  engine().loadScene(scenes::kMenu);
}

bool ProfilePicker::playAs(engine::Engine& engine, int folder) {
  if (!profiles::Profiles::of(engine).enter(folder)) return false;
  RunContext& run = RunContext::of(engine);
  // Reset only once `enter` has succeeded, so a failed switch leaves the present run untouched.
  run.spaceshipLevel = 0;
  run.checkpoint = {};
  return true;
}
