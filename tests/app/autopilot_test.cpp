// The pilot plays from a fresh install as a child would: taps on what is on screen and the
// steering buttons, nothing else.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/run_context.h"
#include "app/spacegame/autopilot.h"
#include "content/game_content.h"
#include "game/missions/mission_manager.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"

namespace {

TEST(Autopilot, FromAFreshInstallCompletesTheFirstMission) {
  // Destruction runs in reverse order: the engine goes first, while the log capture and its data
  // folder still exist.
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 3, .screen = {1280, 720}}};
  content::registerGameContent(game);
  ASSERT_TRUE(game.startWithScene("Splash"));
  spacegame::Autopilot pilot(game, 0.5, 3);
  nlohmann::json report;
  double t = 0;
  // Allows 180 seconds of game time, not real time. The pilot acts before each frame is run, and
  // its report is read afterwards.
  for (; t < 180; t += testing_support::kFrame) {
    pilot.beforeFrame(t);
    game.runFrame(testing_support::kFrame);
    report = nlohmann::json::parse(pilot.report());
    // Completing the mission is not enough to stop; the game must also have reached SpaceBuilder.
    if (report["missionsCompleted"].get<int>() >= 1 && game.activeSceneName() == "SpaceBuilder") break;
  }
  ASSERT_EQ(report["missionsCompleted"], 1) << report.dump(2);
  const auto& first = report["missions"][0];
  EXPECT_EQ(first["flights"], 1);
  EXPECT_GT(first["rangeLeftAtArrival"].get<double>(), 0.4) << "the first target is well within reach";
  // The message is only evaluated when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
