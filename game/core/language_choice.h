#pragma once
// Which language a run shows and speaks: chosen at start from the saved choice, the system or the
// command line, and switched at once by a grown-up in the settings.

#include <functional>
#include <optional>
#include <string_view>

#include "game/core/language.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

/// Shows and speaks `language` from now on: the run's language, kept as the device's choice, and
/// every text on screen drawn anew in it. The next line the guide says is in it too.
void setLanguage(engine::Engine& engine, Language language);

/// Reads an environment variable; null when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

/// The system's language from `LANGUAGE` (its first entry), `LC_ALL`, `LC_MESSAGES` and `LANG`, the
/// first that is set and not empty: Turkish for "tr..." and English for anything else, also "C".
/// Read as text, so it does not matter which locales the system has made. Read it before the
/// catalogues open: the game then sets LANGUAGE to the language it shows.
Language languageOfSystem(const EnvironmentLookup& environment);

/// The choice kept in `prefs`; none when there is none or it names no language the game speaks.
std::optional<Language> savedLanguage(const engine::PreferenceStore& prefs);

/// Where a run's language comes from.
struct LanguageSources {
  std::optional<Language> commandLine;  // --language: wins, for this run only
  bool folderHasProgress = false;       // the data folder holds a game played before languages came
  Language system = Language::English;  // languageOfSystem(), read before the game sets LANGUAGE itself
};

/// Picks the run's language and sets it: the command line, else the saved choice, else Turkish for
/// a folder played in before, else the system's language. A choice made without the command line is
/// saved, so the folder's progress keeps its language on the next start.
Language chooseStartLanguage(engine::Engine& engine, const LanguageSources& sources);
