/*
 * Turns taps on the settings card into stored choices and repaints the buttons from what is
 * stored. Each tap handler first asks settled(), then changes the language, a preference or the
 * audio switches, and ends in refresh(). refresh() reads the run context and the preferences
 * again, so the buttons hold no state of their own that could drift. onEnabled() opens the settle
 * period and onFrame() carries it on, both on the unscaled clock that settled() reads.
 */
#include "game/scenes/settings_card.h"

#include <string>

#include "game/core/language_choice.h"
#include "game/core/run_context.h"
#include "game/scenes/child_layout.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scene_object.h"
#include "save/preference_keys.h"

namespace {

constexpr engine::Rgba kLit{1, 1, 1, 1};
constexpr engine::Rgba kDimmed{0.55f, 0.55f, 0.62f, 1};

// A key never written counts as on, because 1 is the fallback; a stored value other than 1 reads
// as off.
bool switchOn(engine::Engine& e, const char* key) { return e.prefs().getInt(key, 1) == 1; }

// `on` shows the button bright and its mark (off mark, or ring and tick) as `markShown`.
void show(const engine::Ref<engine::SceneObject>& button, bool on, bool markShown) {
  engine::SceneObject* b = button.get();
  if (!b) return;
  if (auto* image = b->getComponent<engine::Image>()) image->setColor(on ? kLit : kDimmed);
  if (engine::SceneObject* mark = b->child(SettingsEntryChild::Mark)) mark->setActive(markShown);
}

}  // namespace

bool SettingsCard::settled() const { return settle_.settled(engine().time().unscaledTime()); }

void SettingsCard::choose(Language language) {
  if (!settled()) return;
  engine::Engine& e = engine();
  // Tapping the language in use skips the log line and setLanguage, yet still repaints.
  if (RunContext::of(e).language != language) {
    engine::log::info("settings: language " + std::string(languageCode(language)));
    setLanguage(e, language);
  }
  refresh();
}

void SettingsCard::toggleCaptions() {
  if (!settled()) return;
  engine::Engine& e = engine();
  // The new state is the opposite of the stored one: with no key yet the switch reads on, so the
  // first tap writes 0.
  const bool on = !switchOn(e, preference_keys::kCaptions);
  e.prefs().setInt(preference_keys::kCaptions, on ? 1 : 0);
  engine::log::info(std::string("settings: captions ") + (on ? "on" : "off"));
  refresh();
}

void SettingsCard::toggleSound() {
  if (!settled()) return;
  // refresh() reads kSound from the preferences, so the button follows only what ChangeSound has
  // stored by the time it returns.
  if (AudioButtonController* switches = audioSwitches.get()) switches->ChangeSound();
  refresh();
}

void SettingsCard::toggleMusic() {
  if (!settled()) return;
  if (AudioButtonController* switches = audioSwitches.get()) switches->ChangeMusic();
  refresh();
}

void SettingsCard::close() {
  if (settled()) object().setActive(false);
}

void SettingsCard::refresh() {
  engine::Engine& e = engine();
  const Language language = RunContext::of(e).language;
  show(turkishButton, language == Language::Turkish, language == Language::Turkish);
  show(englishButton, language == Language::English, language == Language::English);
  // The pairs hold pointers to the Ref fields, so the table copies no Ref.
  for (const auto& [button, key] : {std::pair{&captionsButton, preference_keys::kCaptions},
                                    std::pair{&soundButton, preference_keys::kSound},
                                    std::pair{&musicButton, preference_keys::kMusic}}) {
    const bool on = switchOn(e, key);
    // A switch's mark means off, so it shows exactly when the button is dim; a language button's
    // mark shows when it is lit.
    show(*button, on, !on);
  }
}

void SettingsCard::onEnabled() {
  // Runs at each enabling, so a reopened card waits kSettle seconds again.
  settle_.open(object(), engine().time().unscaledTime(), kSettle);
  refresh();
}

void SettingsCard::onFrame() {
  settle_.update(object(), engine().time().unscaledTime());
}

void SettingsCard::listFields(engine::Fields& fields) {
  fields.ref("turkishButton", turkishButton, engine::Wiring::Required)
      .ref("englishButton", englishButton, engine::Wiring::Required)
      .ref("captionsButton", captionsButton, engine::Wiring::Required)
      .ref("soundButton", soundButton, engine::Wiring::Required)
      .ref("musicButton", musicButton, engine::Wiring::Required)
      .ref("audioSwitches", audioSwitches, engine::Wiring::Required);
}
