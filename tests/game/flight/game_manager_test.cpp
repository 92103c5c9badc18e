// The flight state: the radio-range gauge, coins, turbo, pause and resume, game over.
#include <limits>

#include <cmath>

#include "game/core/flight_context.h"
#include "tests/game/flight/flight_fixture.h"

namespace flight_test {
namespace {

// Checks how a flight's gauges, coins, turbo, pause and game over behave by stepping a built
// flight scene frame by frame. A test calls startFlight, which already runs the first frame, then
// sets state directly or calls gm() and moves on with frames or seconds. Several effects show only
// in later frames, so the number of frames between a call and its check matters. At time scale 0
// the rocket and gauge stand still while the HUD and panels keep moving. Results are read from
// FlightContext, the stored preferences, the tweens and the sound objects.
struct DrainCase {
  int missionIndex;
  double lowAt;  // seconds until the gauge falls below 0.3
  double endAt;  // seconds until it falls below 0.01 and the flight ends
};

class GaugeDrainTest : public FlightTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(GaugeDrainTest, PulsesWhenLowAndEndsTheFlightWhenEmpty) {
  const DrainCase c = GetParam();
  startFlight({.missionIndex = c.missionIndex});
  ASSERT_NEAR(gauge().fillAmount(), 1, 1e-3);
  double lowAt = -1, endAt = -1;
  // Counting starts at 2 because startFlight has run frame 1, so frame * kFrame stays the time
  // since the scene began. The limit of 120000 frames is 2000 s, beyond the longest expected
  // flight of 1381.6 s, and keeps a gauge that never empties from looping forever.
  for (int frame = 2; frame < 120000 && endAt < 0; ++frame) {
    engine.runFrame(kFrame);
    const double now = frame * kFrame;
    if (lowAt < 0 && gauge().fillAmount() < 0.3f) {
      lowAt = now;
      // Pulse and red colour are due in the very frame in which the gauge is first seen below 0.3.
      EXPECT_TRUE(engine::tween::hasTween(*scaleImage));
      EXPECT_EQ(gauge().color(), (engine::Rgba{1, 0, 0, 1}));
    }
    if (lowAt < 0) {
      ASSERT_FALSE(engine::tween::hasTween(*scaleImage)) << "pulsing before the gauge was low";
    }
    if (!FlightContext::of(engine).gameStarted) endAt = now;
  }
  EXPECT_NEAR(lowAt, c.lowAt, 1.0);
  EXPECT_NEAR(endAt, c.endAt, 1.0);
  EXPECT_LT(gauge().fillAmount(), 0.01f);
  EXPECT_FALSE(gm().cameraFollower->enabled());
  EXPECT_FALSE(FlightContext::of(engine).spawnRandomObject);
}

// The gauge loses t / (100 (m + 1)) of its value per frame; a damaged save's negative index drains
// like the first mission instead of ending the flight at once.
INSTANTIATE_TEST_SUITE_P(Missions, GaugeDrainTest,
                         ::testing::Values(DrainCase{0, 120.4, 460.5}, DrainCase{2, 361.2, 1381.6},
                                           DrainCase{-1, 120.4, 460.5}));

// A hit takes its share from the gauge at once, but the end of the flight is decided in the next
// frame's update. That is why gameStarted is still true right after ObstacleHit.
TEST_F(FlightTest, ObstacleHitAtLowGaugeEndsTheFlightOnTheNextFrame) {
  startFlight({.coinBalance = 12});
  frames(2);
  // One hit uses up the remaining 0.05, and the gauge must then read exactly 0, not a negative
  // value.
  gauge().setFillAmount(0.05f);
  gm().ObstacleHit();
  EXPECT_FLOAT_EQ(gauge().fillAmount(), 0);
  EXPECT_TRUE(FlightContext::of(engine).gameStarted);
  EXPECT_TRUE(engine::tween::hasTween(*cameraRig)) << "camera shake";
  EXPECT_EQ(testing_support::clipsStarted(engine, *sound), std::vector<std::string>{"sound 2"});

  frames(1);
  EXPECT_FALSE(FlightContext::of(engine).gameStarted);
  EXPECT_FALSE(engine::tween::hasTween(*cameraRig)) << "game over stops the shake";
  EXPECT_FALSE(button(pauseButton).interactable());
  EXPECT_EQ(gameOverPanel->child(0)->getComponent<engine::Text>()->text(), "12");
  // The game-over panel grows once the game is frozen, and the HUD has slid away.
  frames(1);
  EXPECT_EQ(engine.time().timeScale(), 0);
  EXPECT_TRUE(gameOverPanel->activeSelf());
  // The 42 frames run at time scale 0, so the panel can reach full size and the HUD can leave only
  // if both move in unscaled time.
  seconds(0.7);
  EXPECT_FLOAT_EQ(gameOverPanel->localScale().x, 1);
  EXPECT_FALSE(turboButton->activeSelf());
  EXPECT_FALSE(topPanel->activeSelf());
}

// The time scale belongs to the engine and outlives a scene, so both ways out of game over must
// set it back to 1 or the next scene would start frozen. The scene change itself is checked only
// after further frames.
TEST_F(FlightTest, RestartAndMenuUnfreezeTheGameBeforeLoading) {
  startFlight();
  // 0.001 is below the 0.01 limit, so the flight ends without waiting for the gauge to drain.
  gauge().setFillAmount(0.001f);
  frames(3);
  ASSERT_EQ(engine.time().timeScale(), 0);
  gm().RestartGame();
  EXPECT_EQ(engine.time().timeScale(), 1);
  frames(2);
  EXPECT_EQ(engine.activeSceneName(), "Space Scene");
  EXPECT_TRUE(FlightContext::of(engine).gameStarted) << "a new flight";
  EXPECT_NEAR(gauge().fillAmount(), 1, 1e-3);
  EXPECT_EQ(spaceship->parent(), rocket.get()) << "the same spaceship rides the new rocket";

  // gm() and gauge() look the manager up on each call, so here they reach the one of the restarted
  // flight.
  gauge().setFillAmount(0.001f);
  frames(3);
  ASSERT_EQ(engine.time().timeScale(), 0);
  gm().ReloadGame();
  EXPECT_EQ(engine.time().timeScale(), 1);
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), "Menu");
}

TEST_F(FlightTest, TurboWorksOnlyFromAUsableButtonAndRefillsInTenSeconds) {
  startFlight();
  frames(1);
  // Still sliding in: the button is not usable yet.
  gm().UseTurbo();
  EXPECT_FLOAT_EQ(controller().velocity, 10);
  EXPECT_TRUE(testing_support::clipsStarted(engine, *other).empty());

  // By now the button has finished sliding in, which takes between 0.6 and 0.7 s, and a turbo
  // request is accepted.
  seconds(0.7);
  ASSERT_TRUE(button(turboButton).interactable());
  gm().UseTurbo();
  EXPECT_FLOAT_EQ(controller().velocity, 50);
  EXPECT_FALSE(button(turboButton).interactable());
  EXPECT_FLOAT_EQ(turboGauge().fillAmount(), 0);
  const auto* mark = turboButton->child(0)->getComponent<engine::Image>();
  EXPECT_EQ(mark->color(), (engine::Rgba{0.3529412f, 0.3529412f, 0.3529412f, 1}));
  EXPECT_EQ(testing_support::clipsStarted(engine, *other), std::vector<std::string>{"other 9"});

  // Holding space asks every frame, but the spent button refuses.
  engine.input().keyDown(engine::Key::Space);
  // 1.9 s stays just inside the 2 s boost, and the next 0.2 s step past its end. A request
  // accepted in between would have started a second clip, which the count of one rules out.
  seconds(1.9);
  EXPECT_FLOAT_EQ(controller().velocity, 50);
  engine.input().keyUp(engine::Key::Space);
  seconds(0.2);
  EXPECT_FLOAT_EQ(controller().velocity, 10) << "the boost lasts 2 s";
  EXPECT_EQ(testing_support::clipsStarted(engine, *other).size(), 1u);

  // 0.95 is reached after 9.5 s of refilling: then the gauge is full and the button usable again.
  seconds(7.2);
  // 1.9 + 0.2 + 7.2 = 9.3 s have passed since the boost began; at a tenth per second the gauge
  // shows 0.93, still short of 0.95. Another 0.3 s makes 9.6 s and crosses it.
  EXPECT_FALSE(button(turboButton).interactable());
  EXPECT_NEAR(turboGauge().fillAmount(), 0.93f, 0.01f);
  seconds(0.3);
  EXPECT_TRUE(button(turboButton).interactable());
  EXPECT_FLOAT_EQ(turboGauge().fillAmount(), 1);
  EXPECT_EQ(mark->color(), (engine::Rgba{1, 1, 1, 1}));
}

TEST_F(FlightTest, CoinIsCountedAndStoredAtOnce) {
  startFlight({.coinBalance = 7});
  EXPECT_EQ(gm().coinCount, 7);
  EXPECT_EQ(gm().coinText->text(), "7");

  // Met by the rocket's trigger area first, then by its body.
  SceneObject& coin = addContact("Coin", 1, rocket->position() + Vec3{0, 3, 0}, true);
  // The loop stops in the frame that switches the coin off, so the checks below see the stored
  // balance before any later frame could write it. Sixty frames bound the wait if the rocket
  // misses.
  for (int i = 0; i < 60 && coin.activeSelf(); ++i) engine.runFrame(kFrame);
  ASSERT_FALSE(coin.activeSelf());
  EXPECT_EQ(gm().coinCount, 8);
  EXPECT_EQ(gm().coinText->text(), "8");
  EXPECT_EQ(engine.prefs().getInt("collectedCoin"), 8) << "stored in the frame it was collected";

  // Appearing right on the rocket, both of its colliders meet the coin in the same step.
  SceneObject& bonus = addContact("BonusCoin", 200, rocket->position(), true);
  frames(2);
  EXPECT_FALSE(bonus.activeSelf());
  // Two contacts in one step are worth one coin: 8 becomes 9, not 10. The further second below
  // shows that no late contact adds another.
  EXPECT_EQ(gm().coinCount, 9);
  EXPECT_EQ(engine.prefs().getInt("collectedCoin"), 9);
  seconds(1);
  EXPECT_EQ(gm().coinCount, 9);
  EXPECT_EQ(persistentSound().y, 2) << "both coins counted towards the cheer";
}

// The stored balance already equals the largest 32-bit value, 2147483647. Adding one would
// overflow a signed integer, so both the count and the stored value must stay where they are.
TEST_F(FlightTest, CoinsStopAtTheLargestBalanceInsteadOfTurningNegative) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  startFlight({.coinBalance = kMost});
  addContact("Coin", 1, rocket->position() + Vec3{0, 2, 0}, true);
  seconds(0.5);
  EXPECT_EQ(gm().coinCount, kMost);
  EXPECT_EQ(engine.prefs().getInt("collectedCoin"), kMost);
}

// Counting and storing must not depend on the sound objects being there. No balance is stored
// beforehand, so the count goes from 0 to 1.
TEST_F(FlightTest, CoinWithoutAudioSettingsIsStillCounted) {
  startFlight({.audioSettings = false});
  addContact("Coin", 1, rocket->position() + Vec3{0, 2, 0}, true);
  seconds(0.5);
  EXPECT_EQ(gm().coinCount, 1);
  EXPECT_EQ(engine.prefs().getInt("collectedCoin"), 1);
}

TEST_F(FlightTest, FuelPickUpLeavesTheGaugeAlone) {
  startFlight();
  frames(1);
  gauge().setFillAmount(0.5f);
  SceneObject& fuel = addContact("Fuel", 2, rocket->position() + Vec3{0, 2, 0}, true);
  seconds(0.5);
  EXPECT_TRUE(fuel.activeSelf());
  EXPECT_FLOAT_EQ(FlightContext::of(engine).fuelLevel, 200);
  // The tolerance leaves room for normal drain: half a second at 0.5 costs about 0.5 * 0.5 / 100 =
  // 0.0025.
  EXPECT_NEAR(gauge().fillAmount(), 0.5f, 0.01f);
}

TEST_F(FlightTest, PauseFreezesTheGameAndResumeBringsTheHudBack) {
  startFlight();
  auto& narration = *Managers::SoundManager()->audioSource();
  // At 30 s the clip is far from its end when the game pauses, so silence can only come from the
  // pause.
  narration.setClip(std::make_shared<engine::AudioClip>(engine::AudioClip{"narration", 30, {}}));
  narration.play();
  // UseTurbo is refused until the button has arrived, so the slide has to finish first.
  seconds(0.7);
  gm().UseTurbo();  // the turbo gauge is empty from here on

  gm().PauseGame();
  EXPECT_EQ(engine.time().timeScale(), 0);
  EXPECT_TRUE(narration.isPaused());
  EXPECT_FALSE(button(pauseButton).interactable());
  EXPECT_FALSE(leftButton->activeSelf());
  const Vec3 frozen = rocket->position();
  seconds(0.7);  // the HUD moves in real time while the game stands still
  EXPECT_EQ(rocket->position(), frozen);
  EXPECT_FALSE(turboButton->activeSelf());
  EXPECT_FALSE(pauseButton->activeSelf());
  EXPECT_TRUE(pausePanel->activeSelf());
  EXPECT_FLOAT_EQ(pausePanel->localScale().x, 1);
  const float gaugeWhilePaused = gauge().fillAmount();
  seconds(1);
  // Exact equality is intended: with no game time passing, the gauge may not lose even one frame's
  // share.
  EXPECT_EQ(gauge().fillAmount(), gaugeWhilePaused);

  gm().ResumeGame();
  EXPECT_EQ(engine.time().timeScale(), 1);
  EXPECT_TRUE(narration.isPlaying());
  EXPECT_TRUE(turboButton->activeSelf());
  // At 0.3 s the panel has shrunk away but the HUD is still sliding, so turbo stays locked; 0.4 s
  // more completes the slide.
  seconds(0.3);
  EXPECT_FALSE(pausePanel->activeSelf());
  EXPECT_FALSE(button(turboButton).interactable());
  seconds(0.4);
  // Usable again on arrival, whatever the turbo gauge shows.
  EXPECT_LT(turboGauge().fillAmount(), 0.95f);
  EXPECT_TRUE(button(turboButton).interactable());
  EXPECT_TRUE(button(pauseButton).interactable());
}

// Resume may only continue what the pause interrupted. The half-second clip is over after one
// second, and playing it without that distinction would start it from the beginning.
TEST_F(FlightTest, ResumeDoesNotReplayANarrationThatHadEnded) {
  startFlight();
  auto& narration = *Managers::SoundManager()->audioSource();
  narration.setClip(std::make_shared<engine::AudioClip>(engine::AudioClip{"narration", 0.5f, {}}));
  narration.play();
  seconds(1);
  ASSERT_FALSE(narration.isPlaying());
  gm().PauseGame();
  gm().ResumeGame();
  EXPECT_FALSE(narration.isPlaying());
}

TEST_F(FlightTest, ReFuelFillsTheGaugeAndStopsThePulse) {
  startFlight();
  gauge().setFillAmount(0.2f);
  seconds(0.5);
  ASSERT_TRUE(engine::tween::hasTween(*scaleImage));
  gm().ReFuel();
  frames(1);
  // The one frame after refuelling already drains the full gauge: (1 / 60) / 100 = 1 / 6000 for
  // mission 0.
  EXPECT_NEAR(gauge().fillAmount(), 1.0f - 1.0f / 6000, 1e-6f);
  EXPECT_EQ(gauge().color(), (engine::Rgba{1, 1, 1, 1}));
  EXPECT_FALSE(engine::tween::hasTween(*scaleImage));
  EXPECT_EQ(scaleImage->localScale(), Vec3(1, 1, 1));

  // Without a pulse running it still resets.
  scaleImage->setLocalScale({3, 3, 3});
  gm().ReFuel();
  EXPECT_EQ(scaleImage->localScale(), Vec3(1, 1, 1));
}

TEST_F(FlightTest, DistanceReadOutFollowsTheTarget) {
  startFlight();
  frames(1);
  // The rocket is halted before the target is placed relative to it; otherwise its flight would
  // change the distance between placing and reading.
  controller().StopMovement();
  frames(2);
  SceneObject& target = engine.createObject("Target");
  target.setPosition(rocket->position() + Vec3{30.9f, 0, 0});
  FlightContext::of(engine).targetPoint = &target;
  const Vec2 pivot = distanceBar->getComponent<engine::Image>()->rect().pivot();
  frames(1);
  // The distance is cut to whole units, not rounded: 30.9 reads 30, and 0.25 further down reads 0.
  EXPECT_EQ(gm().textMesh->text(), "30");
  EXPECT_EQ(distanceBar->getComponent<engine::Image>()->rect().pivot(), pivot) << "far away, the bar stays";

  target.setPosition(rocket->position() + Vec3{0, 0.25f, 0});
  frames(1);
  EXPECT_EQ(gm().textMesh->text(), "0");
  EXPECT_NEAR(distanceBar->getComponent<engine::Image>()->rect().pivot().x, 0.75f, 1e-5f);
  EXPECT_EQ(distanceIcon->position(), distanceBar->position());

  // A target that is gone leaves the last read-out.
  engine.destroy(target);
  frames(2);
  EXPECT_EQ(gm().textMesh->text(), "0");
}

}  // namespace
}  // namespace flight_test
