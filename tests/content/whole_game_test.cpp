// The whole game as a child plays it, from the first screen, with taps and the two steering
// buttons only: the menu's play, the workshop's play, the countdown, the flight to the first
// mission's space centre, the celebration, the mini-map and the badge, back in the workshop.
#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/flight_context.h"
#include "game/core/run_context.h"
#include "content/game_content.h"
#include "game/flight/child_layout.h"
#include "game/missions/registries.h"
#include "game/missions/look_at.h"
#include "game/missions/mission_manager.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/media.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "game/core/scene_names.h"
#include "tests/support/fixtures.h"

namespace {

using engine::ScriptedInput;
using testing_support::kFrame;

class WholeGameTest : public ::testing::Test {
 protected:
  void SetUp() override { content::registerGameContent(game); }

  // Every action goes through the on-screen objects by name, as an input script would, and is
  // kept with its time so the run can be written out as one: spacegame hands a line to the
  // frame that ends at or after its time, so half a frame on it is the very next frame here.
  bool act(ScriptedInput::Kind kind, const std::string& name) {
    static constexpr const char* kWords[] = {"key-down", "key-up", "press", "release", "tap", "touch"};
    script << std::fixed << std::setprecision(4) << t + kFrame / 2 << ' ' << kWords[static_cast<int>(kind)] << ' '
           << name << '\n';
    return game.service<engine::UiEvents>().scriptedPointer(kind, name);
  }
  bool tap(const std::string& name) { return act(ScriptedInput::Kind::Tap, name); }
  void frame() {
    game.runFrame(kFrame);
    t += kFrame;
  }
  void run(double seconds) {
    for (double end = t + seconds; t + kFrame / 2 < end;) frame();
  }
  bool runUntilScene(const std::string& name, double seconds) {
    for (double end = t + seconds; t < end && game.activeSceneName() != name;) frame();
    return game.activeSceneName() == name;
  }
  bool active(const char* name) {
    const engine::SceneObject* o = game.find(name);
    return o && o->activeInHierarchy();
  }
  // Holds the steering button that turns the rocket towards the pointer's target.
  void steer() {
    const engine::SceneObject* rocket = SceneObjects::Player().get();
    const engine::SceneObject* target = FlightContext::of(game).targetPoint.get();
    const char* next = nullptr;
    if (rocket && target) {
      const float d = LookAt::HeadingDifference(rocket->eulerAngles().z,
                                                LookAt::AngleTowards(rocket->position(), target->position()));
      next = d > 8 ? "LeftButton" : d < -8 ? "RightButton" : nullptr;
    }
    if (next == held) return;
    if (held) act(ScriptedInput::Kind::Release, held);
    if (next) act(ScriptedInput::Kind::Press, next);
    held = next;
  }

  // From the workshop's play button to the flight, carrying the spaceship on show.
  void launch() {
    ASSERT_TRUE(tap("playGame"));
    ASSERT_TRUE(runUntilScene(scenes::kRamp, 5));
    ASSERT_EQ(game.findAllWithTag(scenes::kSpaceshipTag).size(), 1u);
    ASSERT_TRUE(runUntilScene(scenes::kSpaceScene, 15));
    ASSERT_EQ(game.findAllWithTag(scenes::kSpaceshipTag).size(), 1u) << "the launched one, now the rocket's body";
  }
  // The first mission: after the pointer to the space centre, the celebration, the map and the
  // badge, and on to the workshop.
  void flyFirstMission() {
    run(0.5);
    for (double end = t + 60; t < end && !active("MissionCompletedCanvas");) {
      steer();
      frame();
    }
    if (held) act(ScriptedInput::Kind::Release, held);
    held = nullptr;
    ASSERT_TRUE(active("MissionCompletedCanvas")) << "never reached the first space centre";
    run(1.5);
    ASSERT_TRUE(tap("CelebrationClose"));
    run(7);
    ASSERT_TRUE(tap("MiniMapCloseButton"));
    run(2.5);
    ASSERT_TRUE(tap("BadgeClose"));
    ASSERT_TRUE(runUntilScene(scenes::kSpaceBuilder, 3));
    run(1);
  }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 21, .screen = {1280, 720}}};
  std::ostringstream script;
  const char* held = nullptr;
  double t = 0;
};

TEST_F(WholeGameTest, FromTheSplashToTheFirstSpaceCentreAndBackToTheWorkshop) {
  ASSERT_TRUE(game.startWithScene(scenes::kSplash));
  ASSERT_TRUE(runUntilScene(scenes::kMenu, 3));
  run(1.5);
  ASSERT_TRUE(tap("MenuPlay"));
  if (!game.hasScene(scenes::kSpaceBuilder)) GTEST_SKIP() << "no workshop scene in this build yet";
  ASSERT_TRUE(runUntilScene(scenes::kSpaceBuilder, 5));
  run(2);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(flyFirstMission());

  EXPECT_EQ(game.findAllWithTag(scenes::kSpaceshipTag).size(), 1u) << "the launched spaceship is gone";
  EXPECT_EQ(log.count("Dont Destroy"), 1);
  EXPECT_EQ(log.count("OnSceneLoaded: Ramp"), 1);
  EXPECT_EQ(log.count("OnSceneLoaded: Space Scene"), 1);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  // The arrival's cheer and the space centre's line, the map's and the workshop's: one voice at a time.
  const auto overlaps = testing_support::spokenOverlaps(*game.service<engine::AudioSystem>().recording(),
                                                        [this](const std::string& clip) {
                                                          return game.assets().get<engine::AudioClip>("Audio/" + clip);
                                                        });
  EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, the first: " << overlaps.front();
  int fanfares = 0, roars = 0;
  for (const auto& e : game.service<engine::AudioSystem>().recording()->events(engine::AudioEvent::Kind::Start)) {
    fanfares += e.clip == "fanfare";
    roars += e.clip == "launch";
  }
  EXPECT_EQ(fanfares, 1) << "the badge screen's fanfare";
  EXPECT_EQ(roars, 1) << "the lift-off";

  // What the next start of the game reads from disk.
  engine::Engine next{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
  next.registerScene("Check", [](engine::Engine& e) { e.createObject("Progress").addComponent<DataManager>(); });
  ASSERT_TRUE(next.startWithScene("Check"));
  const GameData& saved = next.findComponent<DataManager>()->gamePrefs;
  ASSERT_TRUE(saved.missions && !saved.missions->empty());
  EXPECT_TRUE((*saved.missions)[0].completed);
  EXPECT_EQ(saved.missionIndex, 1);

  if (const char* out = std::getenv("SPACEGAME_WRITE_WHOLE_GAME_SCRIPT")) std::ofstream(out) << script.str();
}

TEST_F(WholeGameTest, ABoughtColourFliesWithTheSpaceshipAndOneSpaceshipIsBackInTheWorkshop) {
  if (!game.hasScene(scenes::kSpaceBuilder)) GTEST_SKIP() << "no workshop scene in this build yet";
  game.prefs().setInt("collectedCoin", 200);  // coins from earlier flights
  ASSERT_TRUE(game.startWithScene(scenes::kMenu));  // the audio object comes with the menu, and with it the clean-up
  run(0.5);
  ASSERT_TRUE(tap("MenuPlay"));
  ASSERT_TRUE(runUntilScene(scenes::kSpaceBuilder, 5));
  run(1.5);
  ASSERT_TRUE(tap("smokeChooser"));
  run(2);
  ASSERT_TRUE(tap("Fire4"));
  run(1);
  ASSERT_TRUE(tap("BuyButton"));
  run(3);
  const std::string bought = game.prefs().getString("colorID");
  const auto colour = engine::Rgba::fromHex(bought);
  ASSERT_TRUE(colour) << bought;
  ASSERT_NE(bought, "#FF611AFF") << "the purchase chose the new colour";
  EXPECT_LT(game.prefs().getInt("collectedCoin"), 200) << "and paid for it";

  ASSERT_NO_FATAL_FAILURE(launch());
  game.runFrame(kFrame);
  engine::SceneObject* ship = game.findWithTag(scenes::kSpaceshipTag);
  ASSERT_NE(ship, nullptr);
  for (int jet : {ExhaustChild::Left, ExhaustChild::Right})
    EXPECT_EQ(ship->child(SpaceshipChild::Exhaust)->child(jet)->getComponent<engine::ParticleEffect>()->startColor(),
              *colour)
        << "jet " << jet;

  ASSERT_NO_FATAL_FAILURE(flyFirstMission());
  EXPECT_EQ(game.findAllWithTag(scenes::kSpaceshipTag).size(), 1u);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
