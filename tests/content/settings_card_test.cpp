// The grown-ups' settings as a grown-up reaches them from the menu: the cog held for two
// seconds, the addition gate, the card, and the choices kept for the next start. And what must
// not get through: a short hold, a tap, a wrong answer, a palm, a finger still coming down.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "content/game_content.h"
#include "game/core/language_choice.h"
#include "game/core/run_context.h"
#include "game/extras/question_manager.h"
#include "game/scenes/child_layout.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/preferences.h"
#include "engine/ui.h"
#include "save/preference_keys.h"
#include "tests/support/fixtures.h"

namespace {

using testing_support::kFrame;

constexpr const char* kHold = "1 press SettingsButton\n3 release SettingsButton\n";

// One run of the game on a data folder, from the menu.
class MenuRun {
 public:
  explicit MenuRun(const std::filesystem::path& dir, engine::Screen screen = {1280, 720})
      : game(std::make_unique<engine::Engine>(engine::EngineConfig{.dataDirectory = dir, .seed = 5, .screen = screen})) {
    content::registerGameContent(*game);
    // As the game starts: on a system that speaks Turkish, unless a choice was saved.
    LanguageSources sources;
    sources.system = Language::Turkish;
    chooseStartLanguage(*game, sources);
    EXPECT_TRUE(game->startWithScene("Menu"));
  }

  // Plays an input script (its times from now) and then runs until `seconds` have passed; an
  // empty one goes on with the script before.
  void play(const std::string& script, double seconds) {
    auto& player = game->service<engine::InputScriptPlayer>();
    const double start = game->time().unscaledTime();
    if (!script.empty()) {
      std::string error;
      auto commands = engine::parseInputScript(script, error);
      ASSERT_TRUE(commands) << error << " in:\n" << script;
      for (auto& c : *commands) c.time += start;
      player.load(std::move(*commands), [this](engine::ScriptedInput::Kind kind, const std::string& name) {
        return game->service<engine::UiEvents>().scriptedPointer(kind, name);
      });
    }
    for (double t = 0; t + kFrame * 0.5 < seconds; t += kFrame) {
      player.feedUntil(start + t + kFrame);
      game->runFrame(kFrame);
    }
    EXPECT_FALSE(player.failure()) << *player.failure();
  }

  bool shown(const char* name) const {
    const engine::SceneObject* o = game->find(name);
    return o && o->activeInHierarchy();
  }
  // The gate's answer that is right, read off its question.
  std::string rightAnswer() const {
    const auto* gate = game->find("SettingsGate")->getComponent<QuestionManager>();
    const std::string q = gate->question->text();
    const int sum = std::stoi(q.substr(0, q.find(" + "))) + std::stoi(q.substr(q.find(" + ") + 3));
    for (const char* name : {"SettingsAnswer1", "SettingsAnswer2", "SettingsAnswer3"})
      if (game->find(name)->child(0)->getComponent<engine::Text>()->text() == std::to_string(sum)) return name;
    ADD_FAILURE() << "no answer is right for " << q;
    return "";
  }
  std::string wrongAnswer() const {
    const std::string right = rightAnswer();
    return right == "SettingsAnswer1" ? "SettingsAnswer2" : "SettingsAnswer1";
  }
  // "X Y" of the screen pixel at the middle of `name`, for finger commands.
  std::string pixelOf(const std::string& name) const {
    const engine::SceneObject* o = game->find(name);
    const engine::Vec2 p = engine::Canvas::of(*o)->worldToScreen(o->position()).value_or(engine::Vec2{});
    std::ostringstream out;
    out << p.x << ' ' << p.y;
    return out.str();
  }
  // Holds the cog, waits for the question, answers it right and lets the card settle.
  void openCard() {
    play(kHold, 3.2);
    ASSERT_TRUE(shown("SettingsGatePanel"));
    play("0.1 tap " + rightAnswer() + "\n", 1.2);
    ASSERT_TRUE(shown("SettingsPanel"));
  }
  int pref(const char* key) const { return game->prefs().getInt(key, 1); }
  bool marked(const char* button) const {
    return game->find(button)->child(SettingsEntryChild::Mark)->activeSelf();
  }

  std::unique_ptr<engine::Engine> game;
};

class SettingsCardTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::LogCapture log;
};

TEST_F(SettingsCardTest, AGrownUpChangesEverySettingAndTheChoicesStayAfterARestart) {
  {
    MenuRun run(dir.path());
    EXPECT_FALSE(run.shown("SettingsGatePanel"));
    run.openCard();
    EXPECT_TRUE(run.marked("LanguageTurkish"));
    EXPECT_FALSE(run.marked("LanguageEnglish"));
    for (const char* button : {"CaptionsToggle", "SettingsSound", "SettingsMusic"}) EXPECT_FALSE(run.marked(button));
    run.play("0 tap LanguageEnglish\n0.2 tap CaptionsToggle\n0.4 tap SettingsSound\n0.6 tap SettingsMusic\n", 1);
    EXPECT_EQ(RunContext::of(*run.game).language, Language::English);
    EXPECT_TRUE(run.marked("LanguageEnglish"));
    EXPECT_FALSE(run.marked("LanguageTurkish"));
    for (const char* key : {preference_keys::kCaptions, preference_keys::kSound, preference_keys::kMusic})
      EXPECT_EQ(run.pref(key), 0) << key;
    for (const char* button : {"CaptionsToggle", "SettingsSound", "SettingsMusic"}) EXPECT_TRUE(run.marked(button)) << button;
    // The menu's own switches follow, since they are the same switches.
    for (const char* button : {"SoundButton", "MusicButton"})
      EXPECT_TRUE(run.game->find(button)->child(SwitchButtonChild::OffMark)->activeSelf()) << button;
    run.play("0 tap SettingsClose\n", 0.2);
    EXPECT_FALSE(run.shown("SettingsPanel"));
  }
  MenuRun again(dir.path());
  EXPECT_EQ(RunContext::of(*again.game).language, Language::English);
  for (const char* key : {preference_keys::kCaptions, preference_keys::kSound, preference_keys::kMusic})
    EXPECT_EQ(again.pref(key), 0) << key;
  again.openCard();
  for (const char* button : {"LanguageEnglish", "CaptionsToggle", "SettingsSound", "SettingsMusic"})
    EXPECT_TRUE(again.marked(button)) << button;
  // A second tap on each switch turns it back on, and Turkish comes back.
  again.play("0 tap CaptionsToggle\n0.2 tap SettingsSound\n0.4 tap SettingsMusic\n0.6 tap LanguageTurkish\n", 0.8);
  for (const char* key : {preference_keys::kCaptions, preference_keys::kSound, preference_keys::kMusic})
    EXPECT_EQ(again.pref(key), 1) << key;
  EXPECT_EQ(again.game->prefs().getString(preference_keys::kLanguage), "tr");
  EXPECT_TRUE(again.marked("LanguageTurkish"));
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(SettingsCardTest, AFingerHeldOnTheCogOpensTheQuestionAfterTwoSecondsWhileStillDown) {
  MenuRun run(dir.path());
  const std::string cog = run.pixelOf("SettingsButton");
  run.play("0.5 finger-down 1 " + cog + "\n3 finger-up 1 " + cog + "\n", 2.4);
  EXPECT_FALSE(run.shown("SettingsGatePanel"));
  EXPECT_TRUE(run.shown("HoldRing")) << "the ring fills while the finger stays";
  run.play("", 0.2);
  EXPECT_TRUE(run.shown("SettingsGatePanel"));
  run.play("", 0.5);
  EXPECT_TRUE(run.shown("SettingsGatePanel"));
}

// Under the more-games panel and its gate the cog and the child's picture are dimmed like the
// rest of the menu, and a finger held on the cog reaches the shade, not the cog.
TEST_F(SettingsCardTest, TheMoreGamesShadesCoverTheCogAndTheProfilePicture) {
  MenuRun run(dir.path());
  run.play("", 3);
  const engine::SceneObject& canvas = *run.game->find("MenuCanvas");
  const auto named = [&run](const char* name) {  // shown or not
    engine::SceneObject* found = nullptr;
    run.game->forEachObject([&](engine::SceneObject& each) {
      if (!found && each.name() == name) found = &each;
    });
    return found;
  };
  // Within a canvas later siblings draw on top: each object's place among the canvas's children.
  const auto placeInCanvas = [&](const char* name) {
    const engine::SceneObject* o = named(name);
    while (o && o->parent() != &canvas) o = o->parent();
    return o ? o->siblingIndex() : -1;
  };
  for (const char* shade : {"MoreGamesPanel", "GatePanel"})
    for (const char* button : {"SettingsButton", "ProfileButton"}) {
      ASSERT_GE(placeInCanvas(button), 0) << button;
      EXPECT_LT(placeInCanvas(button), placeInCanvas(shade)) << button << " draws over " << shade;
    }

  const std::string cog = run.pixelOf("SettingsButton");
  for (const char* shade : {"MoreGamesPanel", "GatePanel"}) {
    engine::SceneObject* panel = named(shade);
    ASSERT_NE(panel, nullptr) << shade;
    panel->setActive(true);
    run.play("0.1 finger-down 1 " + cog + "\n3 finger-up 1 " + cog + "\n", 3.2);
    EXPECT_FALSE(run.shown("HoldRing")) << shade;
    EXPECT_FALSE(run.shown("SettingsGatePanel")) << "the cog was held through " << shade;
    panel->setActive(false);
  }
}

// What must leave the card closed: the cog not held long enough, or the gate not passed.
struct Refused {
  const char* name;
  const char* hold;                          // the input script on the cog
  std::string (*atTheGate)(const MenuRun& run);  // then, once the question shows; null: nothing
};

std::string wrong(const MenuRun& run) { return "0.1 tap " + run.wrongAnswer() + "\n"; }
std::string twoFingers(const MenuRun& run) {
  return "0.1 finger-down 1 " + run.pixelOf(run.rightAnswer()) + "\n0.1 finger-down 2 " + run.pixelOf(run.wrongAnswer()) +
         "\n0.2 finger-up 1 " + run.pixelOf(run.rightAnswer()) + "\n0.2 finger-up 2 " + run.pixelOf(run.wrongAnswer()) + "\n";
}
std::string threeFingers(const MenuRun& run) {
  std::string script;
  for (int i = 1; i <= 3; ++i) {
    const std::string at = run.pixelOf("SettingsAnswer" + std::to_string(i));
    script += "0.1 finger-down " + std::to_string(i) + " " + at + "\n0.3 finger-up " + std::to_string(i) + " " + at + "\n";
  }
  return script;
}
std::string rightThenAnother(const MenuRun& run) {
  // The right answer's finger, then another 50 ms later while the first is still down: one hand.
  return "0.1 finger-down 1 " + run.pixelOf(run.rightAnswer()) + "\n0.15 finger-down 2 " +
         run.pixelOf(run.wrongAnswer()) + "\n0.3 finger-up 1 " + run.pixelOf(run.rightAnswer()) + "\n0.3 finger-up 2 " +
         run.pixelOf(run.wrongAnswer()) + "\n";
}

void PrintTo(const Refused& refused, std::ostream* out) { *out << refused.name; }

class RefusedPass : public SettingsCardTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedPass, LeavesTheCardClosed) {
  MenuRun run(dir.path());
  run.play(GetParam().hold, 3.2);
  if (GetParam().atTheGate) {
    ASSERT_TRUE(run.shown("SettingsGatePanel"));
    run.play(GetParam().atTheGate(run), 1.5);
  } else {
    EXPECT_FALSE(run.shown("SettingsGatePanel"));
  }
  EXPECT_FALSE(run.shown("SettingsPanel"));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsCard, RefusedPass,
    ::testing::Values(Refused{"ATap", "1 tap SettingsButton\n", nullptr},
                      Refused{"AHoldOfOneAndAHalfSeconds", "1 press SettingsButton\n2.5 release SettingsButton\n", nullptr},
                      Refused{"AWrongAnswer", kHold, wrong}, Refused{"TwoFingersAtOnce", kHold, twoFingers},
                      Refused{"ThreeFingersAtOnce", kHold, threeFingers},
                      Refused{"TheRightAnswerWithASecondFingerSoonAfter", kHold, rightThenAnother}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// On a landscape screen and an upright one, where the card stands otherwise.
class TapsAfterThePass : public SettingsCardTest, public ::testing::WithParamInterface<engine::Screen> {};

TEST_P(TapsAfterThePass, GoingOnWhereTheAnswersWereChangeNothing) {
  MenuRun run(dir.path(), GetParam());
  run.play(kHold, 3.2);
  const std::string right = run.rightAnswer();
  // A child's taps, ten a second on all three answers, the first one on the right answer.
  std::string script = "0 tap " + right + "\n";
  std::string at[3];
  for (int i = 0; i < 3; ++i) at[i] = run.pixelOf("SettingsAnswer" + std::to_string(i + 1));
  for (int k = 1; k < 15; ++k) {
    const std::string t = std::to_string(0.1 * k), up = std::to_string(0.1 * k + 0.05);
    script += t + " finger-down 3 " + at[k % 3] + "\n" + up + " finger-up 3 " + at[k % 3] + "\n";
  }
  // And scripted taps on the card's buttons before it has settled.
  script += "0.3 tap CaptionsToggle\n0.5 tap SettingsSound\n0.7 tap SettingsClose\n";
  run.play(script, 1.6);
  EXPECT_TRUE(run.shown("SettingsPanel"));
  for (const char* key : {preference_keys::kCaptions, preference_keys::kSound, preference_keys::kMusic})
    EXPECT_EQ(run.pref(key), 1) << key;
  EXPECT_EQ(RunContext::of(*run.game).language, Language::Turkish);
}

INSTANTIATE_TEST_SUITE_P(SettingsCard, TapsAfterThePass, ::testing::Values(engine::Screen{1280, 720}, engine::Screen{360, 640}),
                         [](const ::testing::TestParamInfo<engine::Screen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
