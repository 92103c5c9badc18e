// Every screen without a pointer: arrows and Tab move the focus over the buttons that take taps,
// Enter and Space press, Escape goes back or pauses; in flight the arrows stay the rocket's.
#include <gtest/gtest.h>

#include <set>

#include "app/spacegame/keyboard_focus.h"
#include "content/game_content.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "tests/support/fixtures.h"

namespace {

using engine::Key;

// Plays the game's scenes by key events and focus steps alone, and checks which object holds the
// focus and which panels show. Each simulated frame runs the engine first and `keys` after it, so
// a key put into the input takes effect only as frames run. start() has to come before anything
// else in a test, since it registers the content and loads the scene. gtest builds the fixture
// anew for each test, so no focus or open panel carries over.
class Keyboard : public ::testing::Test {
 protected:
  void start(const std::string& scene) {
    content::registerGameContent(game);
    ASSERT_TRUE(game.startWithScene(scene));
    frames(3.0);
  }
  void frames(double seconds) {
    for (double t = 0; t < seconds; t += testing_support::kFrame) {
      game.runFrame(testing_support::kFrame);
      keys.afterFrame(game);
    }
  }
  // The key is down for exactly one frame: in frames(), t starts at 0 and has reached kFrame after
  // the first step. The half second after the release gives panels time to open or close before
  // the test looks.
  void press(Key key) {
    game.input().keyDown(key);
    frames(testing_support::kFrame);
    game.input().keyUp(key);
    frames(0.5);
  }
  // No focus reads as an empty name, so tests can compare names without a null check.
  std::string focusName() {
    const engine::SceneObject* o = keys.focused(game);
    return o ? o->name() : "";
  }
  bool shows(const char* name) {
    const engine::SceneObject* o = game.find(name);
    return o && o->activeInHierarchy();
  }

  // Declared before `game`, whose config takes its path: members are built in this order and
  // destroyed in reverse, so the directory outlasts the engine.
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 5, .screen = {1280, 720}}};
  spacegame::KeyboardFocus keys;
};

TEST_F(Keyboard, TabAndArrowsReachEveryMenuButtonAndEnterPressesIt) {
  start("Menu");
  EXPECT_EQ(focusName(), "") << "no ring before a key";
  press(Key::Down);
  ASSERT_NE(focusName(), "");
  EXPECT_TRUE(keys.ring(game)) << "the ring has a place on screen";
  std::set<std::string> reached;
  // Twelve steps must meet all four buttons named below; the set absorbs names met twice.
  for (int i = 0; i < 12; ++i) {
    keys.tab(game, false);
    reached.insert(focusName());
  }
  for (const char* name : {"MenuPlay", "SoundButton", "MusicButton", "BadgesButton"})
    EXPECT_TRUE(reached.count(name)) << name << " is reached by Tab";
  const std::string first = focusName();
  keys.tab(game, false);
  keys.tab(game, true);
  EXPECT_EQ(focusName(), first) << "Shift-Tab goes back";

  while (focusName() != "BadgesButton") keys.tab(game, false);
  press(Key::Enter);
  EXPECT_TRUE(shows("CloseBadgesButton")) << "Enter pressed the badges button";
  press(Key::Escape);
  EXPECT_FALSE(shows("CloseBadgesButton")) << "Escape closed the collection";

  while (focusName() != "MenuPlay") keys.tab(game, false);
  press(Key::Space);
  frames(3.0);
  EXPECT_EQ(game.activeSceneName(), "SpaceBuilder") << "Space pressed play";
  ASSERT_TRUE(shows("UpgradeAlertClose")) << "the workshop greets with its alert";
  press(Key::Escape);
  EXPECT_FALSE(shows("UpgradeAlertClose")) << "Escape closes the panel on top first";
  EXPECT_EQ(game.activeSceneName(), "SpaceBuilder");
  press(Key::Escape);
  frames(3.0);
  EXPECT_EQ(game.activeSceneName(), "Menu") << "Escape leaves the workshop";
}

TEST_F(Keyboard, EnterHeldOnTheCogOpensTheGrownUpsQuestionAndEscapeClosesIt) {
  start("Menu");
  press(Key::Down);
  // The bound of twelve ends the search if the cog is never reached, and the check below then
  // reports it.
  for (int i = 0; i < 12 && focusName() != "SettingsButton"; ++i) keys.tab(game, false);
  ASSERT_EQ(focusName(), "SettingsButton");
  press(Key::Enter);
  EXPECT_FALSE(shows("SettingsGatePanel")) << "a short press is not a hold";
  // Held by hand, because press() lets go after one frame; 2.2 seconds passes the two-second hold
  // with a little to spare.
  game.input().keyDown(Key::Enter);
  frames(2.2);
  EXPECT_TRUE(shows("SettingsGatePanel")) << "Enter held for two seconds";
  game.input().keyUp(Key::Enter);
  frames(0.2);
  press(Key::Escape);
  EXPECT_FALSE(shows("SettingsGatePanel")) << "Escape sends the question away";
}

TEST_F(Keyboard, InFlightTheArrowsSteerAndEscapePausesAndResumes) {
  start("Space Scene");
  press(Key::Left);
  EXPECT_EQ(focusName(), "") << "the arrows fly the rocket";
  press(Key::Escape);
  EXPECT_TRUE(shows("PausePanel"));
  press(Key::Right);
  EXPECT_NE(focusName(), "") << "paused, the arrows move over the panel's buttons";
  press(Key::Escape);
  EXPECT_FALSE(shows("PausePanel"));
  // The panel being gone is not enough: the time scale shows that the flight itself runs again.
  EXPECT_EQ(game.time().timeScale(), 1.0f);
}

}  // namespace
