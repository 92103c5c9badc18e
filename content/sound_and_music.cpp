/*
 * Builds the objects that play music, sounds and narration, gives each player its clips, and
 * connects the menu's two audio buttons to their controller. The general set hangs under one root,
 * while the flight's narration sits on an object the caller supplies. Both get a speech bubble
 * from the same helper, which differs only in the player it is told to follow.
 */
#include "content/sound_and_music.h"

#include <string>

#include "game/audio/audio_button_controller.h"
#include "game/audio/audio_players.h"
#include "game/audio/music_manager.h"
#include "game/audio/narration_caption.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_and_music.h"
#include "game/audio/sound_manager.h"
#include "content/audio/clips.h"
#include "content/kit.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/ui.h"

namespace content {

namespace {

using engine::SceneObject;

constexpr int kCaptionSortOrder = 40;  // over every other interface
// The text box inside is 50 narrower and 16 lower, so 470 by 174; a longer line or a larger font
// has to be checked against that.
constexpr engine::Vec2 kBubbleSize{520, 190};

// A speech bubble on its own screen-space canvas under `parent`, following `player` (or "Sound").
void buildCaption(engine::Engine& e, SceneObject& parent, SoundManager* player) {
  auto& canvasObject = child(parent, "Captions");
  canvasObject.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace).setSortOrder(kCaptionSortOrder);
  auto bubbleArt = sprite("SpeechBubble", "panel", {1, 1}, rgb(255, 255, 255, 245), rgb(90, 130, 220));
  auto& bubble = imageElement(canvasObject, "SpeechBubble", bubbleArt, kBubbleSize).object();
  // Room for four lines: the longest line of either language wraps to four in the bubble.
  auto& line = textElement(bubble, "Line", "", {kBubbleSize.x - 50, kBubbleSize.y - 16}, 36, {}, rgb(30, 40, 90));
  bubble.setActive(false);
  // Sits on the canvas object rather than on the bubble, so it stays active while the bubble it
  // controls is hidden.
  auto& caption = canvasObject.addComponent<NarrationCaption>();
  caption.soundManager = player;
  caption.bubble = &bubble;
  caption.text = &line;
  caption.bubbleWidth = kBubbleSize.x;
  caption.bubbleHeight = kBubbleSize.y;
  for (auto& [clip, text] : spokenLines()) caption.lines.emplace(clip, text);
  (void)e;
}

// Looks only at the canvas's direct children, once, so the buttons must already exist and not be
// nested deeper. Without a match nothing is bound, and if several children share the name, each
// one that has a Button is bound.
void bindClick(SceneObject& canvas, const char* buttonName, void (AudioButtonController::*change)(),
               const engine::Ref<AudioButtonController>& controller) {
  for (int i = 0; i < canvas.childCount(); ++i) {
    SceneObject* b = canvas.child(i);
    if (b->name() != buttonName) continue;
    if (auto* button = b->getComponent<engine::Button>())
      button->onClick.addListener([controller, change] {
        // The listener keeps its own copy of the reference and resolves it at every click, so a
        // click after the controller is gone does nothing.
        if (AudioButtonController* c = controller.get()) (c->*change)();
      });
  }
}

}  // namespace

SceneObject& buildSoundAndMusic(engine::Engine& e) {
  auto& root = e.createObject(audio_players::kSoundAndMusic);
  root.addComponent<SoundAndMusic>();

  auto& music = child(root, audio_players::kMusic);
  auto& musicSource = music.addComponent<engine::AudioSource>();
  musicSource.setLoop(true);
  musicSource.setVolume(0.05f);  // the menu's level, where the music starts
  music.addComponent<MusicManager>().musics = clipsOf(e, "Music");

  auto& sound = child(root, audio_players::kSound);
  sound.addComponent<engine::AudioSource>();
  auto& narration = sound.addComponent<SoundManager>();
  narration.sounds = clipsOf(e, "Sound");

  auto& other = child(root, audio_players::kOther);  // child 2: the counted cheers are played here
  other.addComponent<engine::AudioSource>();
  other.addComponent<OtherSounds>().sounds = clipsOf(e, "Other");

  // Added last, so that Music, Sound and Other keep the child positions 0, 1 and 2.
  buildCaption(e, root, nullptr);
  return root;
}

// Puts the controller on the canvas itself, where buildSettingsCard fetches it, so this has to run
// before the settings card is built.
void bindAudioSwitches(SceneObject& canvas) {
  const engine::Ref<AudioButtonController> controller(&canvas.addComponent<AudioButtonController>());
  bindClick(canvas, "SoundButton", &AudioButtonController::ChangeSound, controller);
  bindClick(canvas, "MusicButton", &AudioButtonController::ChangeMusic, controller);
}

SoundManager& buildFlightNarration(SceneObject& managers) {
  engine::Engine& e = managers.engine();
  managers.addComponent<engine::AudioSource>();
  auto& narration = managers.addComponent<SoundManager>();
  narration.sounds = clipsOf(e, "Managers");
  narration.k = true;  // its ids 1 and 2 are planets' arrivals, not coins and bumps
  // The player is passed explicitly because it lives on `managers`, not on the "Sound" object a
  // null player stands for.
  buildCaption(e, e.createObject("FlightCaptions"), &narration);
  return narration;
}

}  // namespace content
