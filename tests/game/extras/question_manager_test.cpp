// The grown-up gate: the questions it asks, where the right answer lands, and how it closes.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/extras/extras_fixture.h"

namespace {

using extras_test::GateScene;
using testing_support::kFrame;

// Index of the button whose label holds the sum.
int rightButton(const GateScene& scene) {
  for (int i = 0; i < 3; ++i)
    if (scene.answer(i) == std::to_string(scene.sum())) return i;
  return -1;
}

TEST(QuestionManager, QuestionsStayInRangeAndTheRightAnswerVisitsEveryButton) {
  engine::Engine game;
  GateScene scene(game);
  std::set<int> sums;
  std::set<int> rightPlaces;
  for (int n = 0; n < 600; ++n) {
    scene.gate->openPanel();
    const int s = scene.sum();
    sums.insert(s);
    ASSERT_GE(s, 2);
    ASSERT_LE(s, 9);
    std::set<int> answers;
    for (int i = 0; i < 3; ++i) {
      const int a = std::stoi(scene.answer(i));
      ASSERT_GE(a, 1);
      ASSERT_LE(a, 9);
      answers.insert(a);
    }
    ASSERT_EQ(answers.size(), 3u) << "two buttons show the same answer";
    ASSERT_EQ(answers.count(s), 1u);
    rightPlaces.insert(rightButton(scene));
  }
  EXPECT_EQ(sums, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(rightPlaces, (std::set<int>{0, 1, 2}));
}

TEST(QuestionManager, EveryOpeningRewiresAllThreeButtons) {
  testing_support::LogCapture log;
  engine::Engine game;
  GateScene scene(game);
  for (int n = 0; n < 40; ++n) {
    scene.gate->openPanel();
    for (auto* button : scene.buttons) ASSERT_EQ(button->onClick.listenerCount(), 1);
    const int right = rightButton(scene);
    // A wrong button never opens the panel, whatever it carried at earlier openings.
    scene.buttons[(right + 1) % 3]->onClick.invoke();
    ASSERT_FALSE(scene.moreGames->activeSelf());
  }
  scene.gate->openPanel();
  scene.buttons[rightButton(scene)]->onClick.invoke();
  EXPECT_TRUE(scene.moreGames->activeSelf());
}

TEST(QuestionManager, TheRightAnswerOpensTheMoreGamesPanelAndClosesTheGateAtOnce) {
  engine::Engine game;
  GateScene scene(game);
  scene.gate->openPanel();
  EXPECT_TRUE(scene.panel->activeSelf());
  game.runFor(1.2);
  EXPECT_NEAR(scene.card->position().y, 0, 1e-3) << "the card rests at up";
  game.service<engine::UiEvents>().clickObject(scene.buttons[rightButton(scene)]->object());
  EXPECT_TRUE(scene.moreGames->activeSelf());
  EXPECT_FALSE(scene.panel->activeSelf());
  EXPECT_NEAR(scene.card->position().y, -8, 1e-3);
}

TEST(QuestionManager, AWrongAnswerLogsAndSlidesTheCardDownInHalfASecond) {
  engine::Engine game;
  GateScene scene(game);
  testing_support::LogCapture log;
  scene.gate->openPanel();
  game.runFor(1.2);
  game.service<engine::UiEvents>().clickObject(scene.buttons[(rightButton(scene) + 2) % 3]->object());
  EXPECT_TRUE(log.has("Wrong"));
  game.runFor(0.25);
  EXPECT_TRUE(scene.panel->activeSelf()) << "still sliding";
  EXPECT_NEAR(scene.card->position().y, -4, 0.3);
  game.runFor(0.3);
  EXPECT_FALSE(scene.panel->activeSelf());
  EXPECT_NEAR(scene.card->position().y, -8, 1e-3);
  EXPECT_FALSE(scene.moreGames->activeSelf());
}

}  // namespace
