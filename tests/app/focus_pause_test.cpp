// A window that loses focus: the flight pauses as its pause button does, the sound holds, and
// nothing goes on until the child taps; where nothing can pause, the sound comes back with focus.
#include <gtest/gtest.h>

#include "app/spacegame/focus_pause.h"
#include "content/game_content.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
#include "tests/support/fixtures.h"

namespace {

class FocusLoss : public ::testing::Test {
 protected:
  void start(const std::string& scene) {
    content::registerGameContent(game);
    ASSERT_TRUE(game.startWithScene(scene));
    frames(3.0);  // the buttons slide in
  }
  void frames(double seconds) {
    for (double t = 0; t < seconds; t += testing_support::kFrame) {
      game.runFrame(testing_support::kFrame);
      focus.afterFrame(game);
    }
  }
  bool shows(const char* name) {
    const engine::SceneObject* o = game.find(name);
    return o && o->activeInHierarchy();
  }

  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = {}, .seed = 5, .screen = {1280, 720}}};
  std::vector<bool> holds;  // what the window was told to do with the sound, in order
  spacegame::FocusPause focus{[this](bool hold) { holds.push_back(hold); }};
};

TEST_F(FocusLoss, AFlightPausesAndGoesOnOnlyWhenTheChildTaps) {
  start("Space Scene");
  ASSERT_FALSE(shows("PausePanel"));
  focus.focusLost(game);
  frames(0.5);
  EXPECT_TRUE(shows("PausePanel")) << "the pause panel shows, as after the pause button";
  EXPECT_EQ(game.time().timeScale(), 0.0f);
  EXPECT_EQ(holds, (std::vector<bool>{true}));

  focus.focusGained(game);
  frames(2.0);
  EXPECT_TRUE(shows("PausePanel")) << "focus coming back resumes nothing";
  EXPECT_EQ(holds, (std::vector<bool>{true}));

  ASSERT_TRUE(game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, "ResumeButton"));
  frames(0.5);
  EXPECT_FALSE(shows("PausePanel"));
  EXPECT_EQ(game.time().timeScale(), 1.0f);
  EXPECT_EQ(holds, (std::vector<bool>{true, false})) << "the sound goes on with the game";
}

TEST_F(FocusLoss, WhereNothingPausesTheSoundComesBackWithFocus) {
  start("Menu");
  focus.focusLost(game);
  focus.focusLost(game);  // told twice, held once
  frames(0.5);
  EXPECT_EQ(holds, (std::vector<bool>{true}));
  focus.focusGained(game);
  EXPECT_EQ(holds, (std::vector<bool>{true, false}));
  EXPECT_EQ(game.time().timeScale(), 1.0f);
}

}  // namespace
