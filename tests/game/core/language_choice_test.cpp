// The run's language: from the system's variables, the saved choice, an old folder and --language.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "game/core/language_choice.h"
#include "game/core/run_context.h"
#include "save/preference_keys.h"
#include "tests/support/fixtures.h"

namespace {

using Vars = std::map<std::string, std::string>;

// Where a run's language comes from: a system with `vars`, and the rest.
LanguageSources from(Vars vars, bool folderHasProgress = false, std::optional<Language> commandLine = {});

// The lambda owns the map, so the lookup can be returned and kept without a dangling reference to
// the caller's `vars`. The pointers it hands out point into that owned map and are good only as
// long as the lookup itself.
EnvironmentLookup lookupIn(Vars vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    // A name that is not in the map gives null, as `getenv` does, while a variable set to "" gives
    // a pointer to an empty string. The cases below need both, since an empty variable has to be
    // passed over just like a missing one.
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

LanguageSources from(Vars vars, bool folderHasProgress, std::optional<Language> commandLine) {
  return {.commandLine = commandLine,
          .folderHasProgress = folderHasProgress,
          .system = languageOfSystem(lookupIn(std::move(vars)))};
}

// `name` becomes the end of the test's name, so it must be unique and made of letters and digits.
struct SystemCase {
  const char* name;
  Vars vars;
  Language expected;
};

class SystemLanguage : public testing::TestWithParam<SystemCase> {};

TEST_P(SystemLanguage, IsReadAsText) {
  EXPECT_EQ(languageOfSystem(lookupIn(GetParam().vars)), GetParam().expected);
}

// The cases pin the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, where the first variable with a
// value decides, even if it names neither language: LC_ALL "C" over LC_MESSAGES "tr_TR" is
// English. LANGUAGE is a list split at colons: "::tr:en" skips two empty entries and gives
// Turkish, while ":" has no entry left and falls through to LANG.
INSTANTIATE_TEST_SUITE_P(
    Variables, SystemLanguage,
    testing::Values(SystemCase{"NothingSetIsEnglish", {}, Language::English},
                    SystemCase{"TheCLocaleIsEnglish", {{"LANG", "C.UTF-8"}}, Language::English},
                    SystemCase{"ATurkishLangIsTurkish", {{"LANG", "tr_TR.UTF-8"}}, Language::Turkish},
                    SystemCase{"AnAmericanLangIsEnglish", {{"LANG", "en_US.UTF-8"}}, Language::English},
                    SystemCase{"AGermanLangIsEnglish", {{"LANG", "de_DE.UTF-8"}}, Language::English},
                    SystemCase{"LcMessagesOverLang", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "tr_TR"}}, Language::Turkish},
                    SystemCase{"LcAllOverLcMessages", {{"LC_MESSAGES", "tr_TR"}, {"LC_ALL", "C"}}, Language::English},
                    SystemCase{"LanguageOverLcAll", {{"LC_ALL", "en_GB.UTF-8"}, {"LANGUAGE", "tr"}}, Language::Turkish},
                    SystemCase{"TheFirstOfTheLanguageList", {{"LANGUAGE", "en:tr"}, {"LANG", "tr_TR.UTF-8"}}, Language::English},
                    SystemCase{"EmptyEntriesOfTheListAreSkipped", {{"LANGUAGE", "::tr:en"}}, Language::Turkish},
                    SystemCase{"AnEmptyVariableIsUnset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "tr_TR"}}, Language::Turkish},
                    SystemCase{"AnEmptyListIsUnset", {{"LANGUAGE", ":"}, {"LANG", "tr_TR"}}, Language::Turkish}),
    [](const testing::TestParamInfo<SystemCase>& info) { return std::string(info.param.name); });

class StartLanguage : public testing::Test {
 protected:
  // An engine on a data folder whose preference file holds `text`, or none.
  engine::Engine& engineWith(std::optional<std::string> text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the engine opens the folder. Without `text` a file from an earlier engine stays,
    // which the restart test relies on.
    if (text) std::ofstream(dir_.path() / "preferences.json") << *text;
    engine_.emplace(engine::EngineConfig{.dataDirectory = dir_.path(), .seed = 1, .screen = {}});
    preference_keys::guardPreferences(engine_->prefs());
    return *engine_;
  }

  // The folder is declared before the engine, so the engine is destroyed first and never outlives
  // its data directory.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  std::optional<engine::Engine> engine_;
  Vars english_{{"LANG", "en_US.UTF-8"}};
};

TEST_F(StartLanguage, AFirstStartTakesTheSystemsAndKeepsIt) {
  engine::Engine& game = engineWith(std::nullopt);
  EXPECT_EQ(chooseStartLanguage(game, from(english_)), Language::English);
  EXPECT_EQ(RunContext::of(game).language, Language::English);
  EXPECT_EQ(game.prefs().getString(preference_keys::kLanguage), "en");
}

// Progress in the folder outranks the system's English, and the result is saved like any first
// choice.
TEST_F(StartLanguage, AFolderPlayedInBeforeStaysTurkish) {
  engine::Engine& game = engineWith(std::nullopt);
  EXPECT_EQ(chooseStartLanguage(game, from(english_, true)),
            Language::Turkish);
  EXPECT_EQ(game.prefs().getString(preference_keys::kLanguage), "tr");
}

TEST_F(StartLanguage, TheSavedChoiceWinsOverTheSystem) {
  engine::Engine& game = engineWith(R"({"Language": {"string": "tr"}})");
  EXPECT_EQ(chooseStartLanguage(game, from(english_)), Language::Turkish);
}

TEST_F(StartLanguage, TheCommandLineWinsAndIsNotKept) {
  engine::Engine& game = engineWith(R"({"Language": {"string": "tr"}})");
  EXPECT_EQ(chooseStartLanguage(game, from({}, false, Language::English)),
            Language::English);
  EXPECT_EQ(RunContext::of(game).language, Language::English);
  EXPECT_EQ(game.prefs().getString(preference_keys::kLanguage), "tr");
  // The comma operator fixes the order: the old engine ends, then its file goes, then the new
  // engine starts with no saved choice.
  engine::Engine& fresh = (engine_.reset(), std::filesystem::remove(dir_.path() / "preferences.json"), engineWith(std::nullopt));
  chooseStartLanguage(fresh, from(english_, false, Language::Turkish));
  EXPECT_FALSE(fresh.prefs().hasKey(preference_keys::kLanguage)) << "a test's dump stays as it was";
}

// A value the game cannot read, or a language a newer game speaks, is no choice: the system's applies.
TEST_F(StartLanguage, AChoiceItCannotReadIsNone) {
  // In turn: a number where a string belongs, a language not spoken here, and a known code in the
  // wrong case.
  for (const char* text : {R"({"Language": {"int": 1}})", R"({"Language": {"string": "de"}})",
                           R"({"Language": {"string": "EN"}})"}) {
    engine_.reset();
    engine::Engine& game = engineWith(text);
    EXPECT_FALSE(savedLanguage(game.prefs())) << text;
    // LANG is Turkish because English is also the fallback and would not show that the system was
    // asked.
    EXPECT_EQ(chooseStartLanguage(game, from({{"LANG", "tr_TR.UTF-8"}})), Language::Turkish)
        << text;
  }
}

TEST_F(StartLanguage, SetLanguageSwitchesTheRunAndSurvivesARestart) {
  engine::Engine& game = engineWith(std::nullopt);
  setLanguage(game, Language::English);
  EXPECT_EQ(RunContext::of(game).language, Language::English);
  // The choice has to reach the disk before this engine goes, as the next one learns of it only
  // from the file.
  game.prefs().flush();
  engine_.reset();
  engine::Engine& again = engineWith(std::nullopt);
  // LANG and the folder's progress both speak for Turkish here, so English can only come from the
  // saved choice.
  EXPECT_EQ(chooseStartLanguage(again, from({{"LANG", "tr_TR"}}, true)),
            Language::English);
}

}  // namespace
