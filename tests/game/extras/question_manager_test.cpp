// The grown-up gate: the questions it asks, where the right answer lands, how it closes, and
// that a palm, a fist or a flurry of taps gets through no more often than luck allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/game/extras/extras_fixture.h"

namespace {

using extras_test::GateScene;
using testing_support::kFrame;

// A fixed seed makes the questions repeatable, so a failure that reports its seed can be played
// again, while a loop over seeds varies where the right answer lands.
engine::EngineConfig seeded(uint64_t seed) {
  engine::EngineConfig config;
  config.seed = seed;
  return config;
}

// Long enough for the verdict on a touch to fall.
constexpr double kVerdict = QuestionManager::kTogether + 2 * kFrame;

TEST(QuestionManager, QuestionsStayInRangeAndTheRightAnswerVisitsEveryButton) {
  engine::Engine game;
  GateScene scene(game);
  std::set<int> sums;
  std::set<int> rightPlaces;
  // The range checks hold for each opening, but the two set checks after the loop need every sum
  // from 2 to 9 and all three places to turn up at least once, hence the many rounds.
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
    // A set drops duplicates, so three entries mean three different answers. Together with the
    // next check, exactly one button carries the sum.
    ASSERT_EQ(answers.size(), 3u) << "two buttons show the same answer";
    ASSERT_EQ(answers.count(s), 1u);
    rightPlaces.insert(scene.rightButton());
  }
  EXPECT_EQ(sums, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(rightPlaces, (std::set<int>{0, 1, 2}));
}

TEST(QuestionManager, EveryOpeningRewiresAllThreeButtons) {
  testing_support::LogCapture log;
  engine::Engine game;
  GateScene scene(game);
  auto& ui = game.service<engine::UiEvents>();
  for (int n = 0; n < 40; ++n) {
    scene.gate->openPanel();
    for (auto* button : scene.buttons) {
      // If an opening added its listener without removing the earlier one, the count would grow
      // with `n` and an old right answer could still open the panel.
      ASSERT_EQ(button->onPress.listenerCount(), 1);
      ASSERT_EQ(button->onClick.listenerCount(), 0) << "a click decides nothing";
    }
    // A wrong button never opens the panel, whatever it carried at earlier openings.
    ASSERT_TRUE(ui.clickObject(scene.buttons[(scene.rightButton() + 1) % 3]->object()));
    // The verdict falls only after the waiting time for a second finger, so looking sooner would
    // find the panel closed even if a wrong button had opened it.
    game.runFor(kVerdict);
    ASSERT_FALSE(scene.moreGames->activeSelf());
  }
  // After forty wrong rounds the right button still has to work, which shows that the loop did not
  // pass merely because the buttons were dead.
  scene.gate->openPanel();
  ui.clickObject(scene.buttons[scene.rightButton()]->object());
  game.runFor(kVerdict);
  EXPECT_TRUE(scene.moreGames->activeSelf());
}

TEST(QuestionManager, TheRightAnswerOpensTheMoreGamesPanelAndClosesTheGateAtOnce) {
  engine::Engine game;
  GateScene scene(game);
  scene.gate->openPanel();
  EXPECT_TRUE(scene.panel->activeSelf());
  // This gives the card time to finish sliding in, so that the touch lands on buttons at rest.
  game.runFor(1.2);
  EXPECT_NEAR(scene.card->position().y, 0, 1e-3) << "the card rests at up";
  // The finger goes down and is not lifted again in this test, so an answer decided on release
  // would fail the later check.
  game.input().touchDown(1, scene.pixelOf(scene.rightButton()));
  game.runFrame(kFrame);
  EXPECT_FALSE(scene.moreGames->activeSelf()) << "a second finger may still join";
  game.runFor(kVerdict);
  EXPECT_TRUE(scene.moreGames->activeSelf()) << "the finger is still down: the touch decided, not the lift";
  EXPECT_FALSE(scene.panel->activeSelf());
  // No slide is allowed here: the card is back at -8 as soon as the verdict has fallen, unlike
  // after a wrong answer.
  EXPECT_NEAR(scene.card->position().y, -8, 1e-3);
}

TEST(QuestionManager, AWrongAnswerLogsSlidesTheCardDownAndLocksTheOthersUntilTheNextQuestion) {
  engine::Engine game;
  GateScene scene(game);
  testing_support::LogCapture log;
  auto& ui = game.service<engine::UiEvents>();
  scene.gate->openPanel();
  game.runFor(1.2);
  const int right = scene.rightButton();
  ui.clickObject(scene.buttons[(right + 2) % 3]->object());
  // This click comes before the verdict on the wrong one, so the lock must take hold at the first
  // press and not when the card starts to move.
  EXPECT_FALSE(ui.clickObject(scene.buttons[right]->object())) << "no other answer takes a touch";
  game.runFor(kVerdict);
  EXPECT_TRUE(log.has("Wrong"));
  // A quarter of a second after the verdict wait the card must be strictly between its resting
  // places, 0 and -8. Another 0.3 seconds must be enough to finish the slide and switch the panel
  // off.
  game.runFor(0.25);
  EXPECT_TRUE(scene.panel->activeSelf()) << "still sliding";
  EXPECT_GT(scene.card->position().y, -7.5);
  EXPECT_LT(scene.card->position().y, -0.5);
  game.runFor(0.3);
  EXPECT_FALSE(scene.panel->activeSelf());
  EXPECT_NEAR(scene.card->position().y, -8, 1e-3);
  EXPECT_FALSE(scene.moreGames->activeSelf());

  // Opening again has to lift the lock left by the wrong answer, or the click on the right button
  // would be refused.
  scene.gate->openPanel();
  game.runFor(1.2);
  EXPECT_TRUE(ui.clickObject(scene.buttons[scene.rightButton()]->object()));
  game.runFor(kVerdict);
  EXPECT_TRUE(scene.moreGames->activeSelf());
}

// ---- hands, not choices ---------------------------------------------------------------------

enum class Spot { Right, Wrong, OtherWrong, Card, Close };

// A finger that comes down on `spot` at `down` seconds and lifts at `up`.
struct Finger {
  // Times count in seconds from the start of `play`. A finger with equal `down` and `up` is
  // pressed and lifted within one frame.
  Spot spot;
  double down;
  double up;
};

// Plays the fingers on an open gate with its question showing; true when the panel opened.
bool play(GateScene& scene, const std::vector<Finger>& fingers) {
  // The right place is read once, before any touch, so the spots keep meaning the same buttons
  // throughout. With `right` at 2, Wrong is button 0 and OtherWrong is button 1.
  const int right = scene.rightButton();
  auto pixel = [&](Spot spot) {
    switch (spot) {
      case Spot::Right: return scene.pixelOf(right);
      case Spot::Wrong: return scene.pixelOf((right + 1) % 3);
      case Spot::OtherWrong: return scene.pixelOf((right + 2) % 3);
      case Spot::Close: return scene.closePixel();
      case Spot::Card: break;
    }
    return scene.cardPixel();
  };
  engine::Input& input = scene.game.input();
  // Ninety frames are 1.5 seconds, while the latest lift in the cases below is at 0.4, so the
  // verdict has over a second to fall.
  for (int frame = 0; frame < 90; ++frame) {
    // Fingers that share a frame are sent in list order, which is what separates the case with the
    // right answer first from the one with it last. They all reach the input before the frame
    // runs.
    for (size_t i = 0; i < fingers.size(); ++i) {
      const int id = static_cast<int>(i) + 1;
      // Times fall on whole frames: compare in frames so 0.05 s is three of them.
      if (std::lround(fingers[i].down / kFrame) == frame) input.touchDown(id, pixel(fingers[i].spot));
      if (std::lround(fingers[i].up / kFrame) == frame) input.touchUp(id, pixel(fingers[i].spot));
    }
    scene.game.runFrame(kFrame);
  }
  return scene.moreGames->activeSelf();
}

struct HandCase {
  const char* name;
  std::vector<Finger> fingers;
};

// GoogleTest finds this overload by its argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class Hands : public ::testing::TestWithParam<HandCase> {};

TEST_P(Hands, FingersTogetherOnTheGateNeverPass) {
  // Forty seeds move the right answer about, so a gate that let a hand through for just one
  // arrangement of the buttons would still be caught.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    testing_support::LogCapture log;
    engine::Engine game(seeded(seed));
    GateScene scene(game);
    scene.gate->openPanel();
    game.runFor(1.2);
    ASSERT_FALSE(play(scene, GetParam().fingers)) << "seed " << seed;
    // A closed panel alone could mean that the touches were ignored. The log line shows that the
    // gate judged them and turned them down, even for a palm that touches only the card.
    EXPECT_TRUE(log.has("Wrong")) << "seed " << seed;
  }
}

// Times round to whole frames in `play`: 0.03 seconds is 1.8 frames, so that finger lands in frame
// 2, and 0.1 seconds is frame 6. The closing lambda turns each name into part of a test name, so
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    QuestionManager, Hands,
    ::testing::Values(
        HandCase{"ThreeFingersAtOnceRightFirst", {{Spot::Right, 0, 0.2}, {Spot::Wrong, 0, 0.2}, {Spot::OtherWrong, 0, 0.2}}},
        HandCase{"ThreeFingersAtOnceRightLast", {{Spot::Wrong, 0, 0.2}, {Spot::OtherWrong, 0, 0.2}, {Spot::Right, 0, 0.2}}},
        HandCase{"TwoFingersAtOnce", {{Spot::Right, 0, 0.2}, {Spot::Wrong, 0, 0.2}}},
        HandCase{"TwoFingersInOneFrameLiftedInIt", {{Spot::Right, 0, 0}, {Spot::Wrong, 0, 0}}},
        HandCase{"ASecondFingerOnAnAnswerAfterATenth", {{Spot::Right, 0, 0.4}, {Spot::Wrong, 0.1, 0.4}}},
        HandCase{"ASecondFingerOnTheCard", {{Spot::Right, 0, 0.3}, {Spot::Card, 0.05, 0.3}}},
        HandCase{"TheCardFirstThenTheRightAnswer", {{Spot::Card, 0, 0.3}, {Spot::Right, 0.1, 0.3}}},
        HandCase{"APalmOverTheCloseButtonAndTheRightAnswer", {{Spot::Right, 0, 0.3}, {Spot::Close, 0.03, 0.3}}},
        HandCase{"APalmOnTheCard", {{Spot::Card, 0, 0.3}, {Spot::Card, 0.02, 0.3}, {Spot::Card, 0.04, 0.3}}}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

TEST(QuestionManager, TapsOnAllThreeAnswersFiftyMillisecondsApartPassOnlyWhenTheFirstWasRight) {
  int passed = 0;
  int failed = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    engine::Engine game(seeded(seed));
    GateScene scene(game);
    scene.gate->openPanel();
    game.runFor(1.2);
    std::vector<Spot> order{Spot::Right, Spot::Wrong, Spot::OtherWrong};
    // The order of the taps has its own generator, apart from the engine's. The result of
    // `std::shuffle` may differ between standard libraries, so the totals at the end are compared
    // only loosely.
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(seed)));
    std::vector<Finger> taps;
    for (size_t i = 0; i < order.size(); ++i) {
      // The taps land in frames 0, 3 and 6 and lift in frames 1, 4 and 7, so there are never two
      // fingers down together.
      const double at = 0.05 * static_cast<double>(i);
      taps.push_back({order[i], at, at + kFrame});  // each lifted a frame later, before the next comes
    }
    testing_support::LogCapture log;
    const bool open = play(scene, taps);
    ASSERT_EQ(open, order[0] == Spot::Right) << "seed " << seed;
    (open ? passed : failed)++;
  }
  EXPECT_GT(passed, 0);
  // One in three of 60 seeds is about 20 passes against 40 failures, which leaves a wide margin
  // for chance.
  EXPECT_GT(failed, passed) << "the first tap is right about one time in three";
}

}  // namespace
