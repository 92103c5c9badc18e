// The first mission played through the real flight scene: steer with the buttons after the
// pointer, arrive, close the celebration, watch the map reveal the next target, and go to the workshop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/flight_context.h"
#include "game/core/run_context.h"
#include "game/audio/sound_manager.h"
#include "content/game_content.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/look_at.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/mission_manager.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "tests/support/fixtures.h"

namespace {

using engine::ScriptedInput;
using testing_support::kFrame;

// Flies the first mission from start to workshop with pointer events on named buttons, then checks
// the progress the workshop finds. SetUp starts the flight, steerTowardsTarget brings the rocket
// in frame by frame, and tap and active work the screens after that. The test is one chain on one
// engine: closing the celebration opens the map, closing the map brings the badge, and closing the
// badge loads the workshop, so no step can be moved or left out.
class MissionFlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::registerGameContent(game);
    // Until the workshop exists, a stand-in that reads the progress file as the workshop does.
    if (!game.hasScene("SpaceBuilder"))
      game.registerScene("SpaceBuilder", [](engine::Engine& e) { e.createObject("Workshop").addComponent<DataManager>(); });
    // Set before the scene loads, because the flight weighs the level against the mission as it
    // starts: at level 0 mission 0 hides its target and points to Earth.
    RunContext::of(game).spaceshipLevel = 1;  // what the workshop leaves when it closes
    ASSERT_TRUE(game.startWithScene("Space Scene"));
    game.runFrame(kFrame);
  }

  bool tap(const char* name) { return ui().scriptedPointer(ScriptedInput::Kind::Tap, name); }
  engine::UiEvents& ui() { return game.service<engine::UiEvents>(); }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) game.runFrame(kFrame);
  }
  bool active(const char* name) {
    const engine::SceneObject* o = game.find(name);
    return o && o->activeInHierarchy();
  }

  // Holds the steering button that turns the rocket towards the pointer's target, a frame at a time.
  void steerTowardsTarget(const char*& held) {
    const engine::SceneObject* rocket = SceneObjects::Player().get();
    const engine::SceneObject* target = FlightContext::of(game).targetPoint.get();
    if (!rocket || !target) return;
    const float want = LookAt::AngleTowards(rocket->position(), target->position());
    const float d = LookAt::HeadingDifference(rocket->eulerAngles().z, want);
    // Within 8 either side counts as on course: d = 20 holds the left button, d = 5 holds none.
    // Without this band the buttons could flip on every frame near the right heading.
    const char* next = d > 8 ? "LeftButton" : d < -8 ? "RightButton" : nullptr;
    // Comparing addresses is enough, since a non-null held came from the literals one line up. The
    // caller starts with nullptr and passes the same variable each frame.
    if (next == held) return;
    // The old button goes up before the new one goes down, so the two are never held together.
    if (held) ui().scriptedPointer(ScriptedInput::Kind::Release, held);
    if (next) ui().scriptedPointer(ScriptedInput::Kind::Press, next);
    held = next;
  }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 7, .screen = {1280, 720}}};
};

TEST_F(MissionFlightTest, FirstMissionLeadsThroughCelebrationAndMapToTheWorkshop) {
  const engine::Ref<engine::SceneObject> firstTarget = FlightContext::of(game).targetPoint;
  ASSERT_EQ(firstTarget.get(), SpaceObjects::SpaceCenterOne().get()) << "mission 0 is the first space centre";
  run(0.1);
  ASSERT_TRUE(active("Arrow"));

  const char* held = nullptr;
  double t = 0;
  // Steering comes before the frame that is to act on it. The limit is twice the 30 s expected
  // below, so a slow flight still arrives and fails on its time alone.
  for (; t < 60 && !active("MissionCompletedCanvas"); t += kFrame) {
    steerTowardsTarget(held);
    game.runFrame(kFrame);
  }
  ASSERT_TRUE(active("MissionCompletedCanvas")) << "never arrived";
  EXPECT_LT(t, 30) << "the first base should be a short hop for a small child";
  EXPECT_TRUE(active("MissionCompletedPanel")) << "a first completion shows the whole celebration";
  EXPECT_FALSE(active("Arrow"));
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 1);
  // The base to return to is the centre just reached, so this is the same object as before the
  // flight; the index above is what shows that the mission moved on.
  EXPECT_EQ(FlightContext::of(game).targetPoint.get(), SpaceObjects::SpaceCenterOne().get()) << "the base is now the first centre";

  run(1.5);
  ASSERT_TRUE(tap("CelebrationClose"));
  game.runFrame(kFrame);
  EXPECT_FALSE(active("MissionCompletedCanvas"));
  ASSERT_TRUE(Managers::MiniMapManager()->miniMapActive);
  EXPECT_FLOAT_EQ(game.time().timeScale(), 0);
  run(7);  // zoom out, then the names grow in
  const engine::SceneObject* highlight = game.find("NewPlanetEffect");
  ASSERT_NE(highlight, nullptr);
  EXPECT_TRUE(highlight->activeInHierarchy());
  EXPECT_EQ(highlight->parent(), SpaceObjects::Venus().get()) << "mission 1 is Venus";
  EXPECT_TRUE(SpaceObjects::Venus()->activeInHierarchy());
  EXPECT_NEAR(SceneObjects::Camera()->position().z, -27, 1e-4);

  ASSERT_TRUE(tap("MiniMapCloseButton"));
  run(2.5);
  EXPECT_EQ(game.activeSceneName(), "Space Scene") << "the badge comes before the workshop";
  ASSERT_TRUE(active("BadgeCanvas"));
  EXPECT_TRUE((*Managers::DataManager()->gamePrefs.badgesCompletedStatus)[0]);
  run(1);
  ASSERT_TRUE(tap("BadgeClose"));
  run(0.2);

  ASSERT_EQ(game.activeSceneName(), "SpaceBuilder");
  // This manager belongs to the new scene, so the values below had to be saved before the flight
  // was left.
  const auto* saved = game.findComponent<DataManager>();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->gamePrefs.missionIndex, 1);
  EXPECT_TRUE((*saved->gamePrefs.missions)[0].completed);
  EXPECT_TRUE((*saved->gamePrefs.badgesCompletedStatus)[0]);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
