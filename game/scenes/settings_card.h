#pragma once
// The grown-ups' settings card, behind its own addition gate: the language, the captions, and
// the sound and music switches. Every choice applies at once and is kept in the preferences;
// each button shows the state it stands for (a switch that is off wears the menu's red off
// mark and dims, the language in use wears a ring and a tick, the other one dims).
//
// Like the panel of games behind the other gate, the card takes no tap for its first kSettle
// seconds (its buttons show greyed), so a finger still coming down from the gate's answer
// changes nothing.

#include "game/audio/audio_button_controller.h"
#include "game/core/language.h"
#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/object.h"
#include "engine/ui.h"  // the Ref fields need the element types

class SettingsCard : public engine::ComponentOf<SettingsCard> {
 public:
  engine::Ref<engine::SceneObject> turkishButton;   // "LanguageTurkish"
  engine::Ref<engine::SceneObject> englishButton;   // "LanguageEnglish"
  engine::Ref<engine::SceneObject> captionsButton;  // "CaptionsToggle"
  engine::Ref<engine::SceneObject> soundButton;     // "SettingsSound"
  engine::Ref<engine::SceneObject> musicButton;     // "SettingsMusic"
  engine::Ref<AudioButtonController> audioSwitches;  // the menu's, which the card's switches flip too

  /// Seconds after the card opens before it takes a tap.
  static constexpr double kSettle = 0.8;

  void chooseTurkish() { choose(Language::Turkish); }
  void chooseEnglish() { choose(Language::English); }
  /// Uses `language` from now on (nothing when it is already in use).
  void choose(Language language);
  /// Shows or hides the guide's captions.
  void toggleCaptions();
  /// The menu's "SoundButton" does the same.
  void toggleSound();
  /// The menu's "MusicButton" does the same.
  void toggleMusic();
  /// Closes the card.
  void close();
  /// Shows on every button the state it stands for.
  void refresh();
  /// True once the card has been open for kSettle seconds.
  bool settled() const;

  /// The card opens: taps are held off for a while, and the buttons show the state.
  void onEnabled() override;
  /// Gives taps back once settled.
  void onFrame() override;
  void listFields(engine::Fields& fields) override;

 private:
  engine::Fresh<engine::PanelSettle> settle_{engine::PanelSettle(kSettle)};
};
