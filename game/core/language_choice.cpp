/*
 * Settles the language of a run and applies it, either for this run alone or also written to the
 * preferences. At start the sources are asked in order and the first that answers wins. Only a
 * choice taken from the folder or the system is written back, so the next start finds it as the
 * saved one.
 */
#include "game/core/language_choice.h"

#include <string>

#include "engine/engine.h"
#include "engine/preferences.h"
#include "engine/translation.h"
#include "game/core/run_context.h"
#include "save/preference_keys.h"

namespace {

// The run's language without keeping it as the device's choice: labels show it from the next frame.
void useLanguage(engine::Engine& engine, Language language) {
  RunContext::of(engine).language = language;
  engine::translation::setLanguage(languageCode(language));
}

}  // namespace

void setLanguage(engine::Engine& engine, Language language) {
  useLanguage(engine, language);
  engine.prefs().setString(preference_keys::kLanguage, std::string(languageCode(language)));
}

Language languageOfSystem(const EnvironmentLookup& environment) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environment ? environment(name) : nullptr;
    if (!value || !*value) continue;
    std::string_view text(value);
    // ":tr:en" loses its leading colon and is cut at the next one to "tr"; without a colon the
    // whole text stays.
    if (name == std::string_view("LANGUAGE")) {  // a list in order of liking, "tr:en": its first entry
      while (text.starts_with(':')) text.remove_prefix(1);
      text = text.substr(0, text.find(':'));
      if (text.empty()) continue;
    }
    // Only the first letters count: "tr_TR.UTF-8" gives Turkish, "de_DE" gives English without
    // asking the later variables.
    return text.starts_with("tr") ? Language::Turkish : Language::English;
  }
  return Language::English;
}

std::optional<Language> savedLanguage(const engine::PreferenceStore& prefs) {
  if (!prefs.hasKey(preference_keys::kLanguage)) return std::nullopt;
  // An unknown code reads as no choice, so chooseStartLanguage goes on and saves a new one over
  // it.
  return languageFromCode(prefs.getString(preference_keys::kLanguage));
}

Language chooseStartLanguage(engine::Engine& engine, const LanguageSources& sources) {
  if (sources.commandLine) {
    useLanguage(engine, *sources.commandLine);
    return *sources.commandLine;
  }
  if (const auto saved = savedLanguage(engine.prefs())) {
    useLanguage(engine, *saved);
    return *saved;
  }
  const Language language = sources.folderHasProgress ? Language::Turkish : sources.system;
  setLanguage(engine, language);
  return language;
}
