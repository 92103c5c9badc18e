// Missions in the real flight scene: arming at flight start, the level gate and its warning,
// arrivals and completions, landing, planet zones and the mini-map, with the faults they mend.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/core/flight_context.h"
#include "game/core/run_context.h"
#include "game/audio/sound_ids.h"
#include "game/audio/sound_manager.h"
#include "content/audio/clips.h"
#include "content/space_objects.h"
#include "content/game_content.h"
#include "game/flight/child_layout.h"
#include "game/flight/game_manager.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/badge_canvas_animation.h"
#include "game/missions/earth_landing_manager.h"
#include "game/missions/look_at.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/mission_manager.h"
#include "game/missions/planet_manager.h"
#include "game/missions/space_center.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/files.h"
#include "save/data_manager.h"
#include "save/object_stream.h"
#include "tests/support/fixtures.h"
#include "game/world/check_object_in_view.h"
#include "game/world/random_object_generater.h"

namespace {

using engine::SceneObject;
using testing_support::kFrame;

// Mission order of the content's list, by child of the solar system.
constexpr int kTargets[] = {0, 4, 6, 3, 7, 1, 8, 9, 10};

// Starts the real flight scene at a chosen mission and spaceship level and lets each test move the
// rocket, the map and the clock from there. start stores an edit of the progress in prepare, and
// the scene-loaded hook applies it when the flight scene comes up, in time for the missions to be
// armed from it. Tests then teleport the rocket with arriveAt, run frames so that contacts and
// timers happen, and read the result from the managers, the scene objects, the narration played or
// the saved file. Solar system objects are addressed by child index, with kTargets turning a
// mission number into that index.
class MissionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::registerGameContent(game);
    if (!game.hasScene("SpaceBuilder"))
      game.registerScene("SpaceBuilder", [](engine::Engine& e) { e.createObject("Workshop").addComponent<DataManager>(); });
    game.onSceneLoaded([this](const std::string& scene) {
      // The hook fires on every load of the flight scene, not just the first, so a test that loads
      // a second flight to see what was saved must empty prepare or its progress is edited again.
      if (scene == "Space Scene" && prepare && Managers::DataManager()) prepare(Managers::DataManager()->gamePrefs);
    });
  }
  void TearDown() override { RunContext::of(game).spaceshipLevel = 0; }

  // A flight at mission `index` (earlier ones done) with the spaceship at `level`.
  void start(int index, int level, std::function<void(GameData&)> more = {}) {
    // The level has to be in place before the scene starts, since the gate is decided then.
    RunContext::of(game).spaceshipLevel = level;
    // Captured by value: the function outlives this call and runs during the load, and again on
    // later loads.
    prepare = [index, more](GameData& g) {
      g.missionIndex = index;
      // Marks missions 0 to index - 1 as done, stopping at the end of the list. It only sets flags
      // and never clears one.
      for (int j = 0; j < index && j < static_cast<int>(g.missions->size()); ++j) (*g.missions)[static_cast<size_t>(j)].completed = true;
      // Runs last, so a test can overwrite the index or a mission entry set up above.
      if (more) more(g);
    };
    ASSERT_TRUE(game.startWithScene("Space Scene"));
    game.runFrame(kFrame);
  }
  void run(double seconds) {
    // Rounds to the nearest frame, so 0.25 s is 15 frames and a product just under a whole number
    // doesn't lose one.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) game.runFrame(kFrame);
  }
  SceneObject& body(int child) { return *SceneObjects::SpaceObjects()->object().child(child); }
  PlanetManager& zone(int child) { return *body(child).child(BodyChild::PlanetZone)->getComponent<PlanetManager>(); }
  SceneObject& trigger(int child) { return *body(child).child(BodyChild::ArrivalTrigger); }
  // Full white marks an object as revealed; one not yet revealed keeps the tint from the scene.
  // The match is exact, so a colour still fading would count as not revealed.
  bool white(int child) { return body(child).getComponent<engine::SpriteRenderer>()->color() == engine::Rgba{1, 1, 1, 1}; }
  SceneObject& rocket() { return *SceneObjects::Player(); }
  MissionManager& missions() { return *Managers::MissionManager(); }
  MiniMapManager& map() { return *Managers::MiniMapManager(); }
  SceneObject& canvas() { return *SceneObjects::MissionCompletedCanvas(); }
  // Narration ids the flight's own player played, in order, read back through the sound table.
  std::vector<int32_t> narration() {
    // Walks the clips in the order they started and looks each one up among the rows of the
    // \"Managers\" player. Clips without such a row are left out, and a clip used by two rows
    // would give both ids.
    std::vector<int32_t> ids;
    for (const std::string& clip : testing_support::clipsStarted(game, Managers::SoundManager()->object()))
      for (const content::SoundRow& row : content::soundTable())
        if (std::string_view(row.player) == "Managers" && clip == row.clip) ids.push_back(row.id);
    return ids;
  }
  int narrated(int id) {
    const auto ids = narration();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }

  // The rocket flies into the object's arrival trigger.
  void arriveAt(int child) {
    // A teleport rather than a flight: the frames after it give physics the time to report the
    // contact. Timers longer than 0.1 s are still pending on return.
    rocket().setPosition(body(child).position());
    run(0.1);
  }
  void closeCelebrationAndOpenMap() {
    // Calls the close action directly instead of tapping its button, and returns with the map
    // still open, so a test that goes on must close it with ChangeStatusOfMiniMap.
    missions().CloseMissionCompletedEffectShowMiniMap();
    run(7);  // zoom out, names grow in
  }

  std::function<void(GameData&)> prepare;
  // Declared before the engine, which takes its data directory from it and is therefore destroyed
  // first.
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 3, .screen = {1280, 720}}};
};

// Nothing has been completed, so nothing has been revealed or unlocked: even the current target
// keeps its tint, although its trigger is armed.
TEST_F(MissionsTest, FirstFlightLeavesColoursAndHidesEveryLaterMission) {
  start(0, 1);
  EXPECT_FALSE(white(kTargets[0])) << "mission 0's object keeps the scene's tint";
  EXPECT_FALSE(zone(kTargets[0]).planetUnlocked);
  EXPECT_TRUE(trigger(kTargets[0]).activeSelf()) << "armed";
  for (int j = 1; j < 9; ++j) EXPECT_FALSE(body(kTargets[j]).activeSelf()) << "mission " << j;
  EXPECT_EQ(FlightContext::of(game).targetPoint.get(), &body(kTargets[0]));
  EXPECT_TRUE(missions().arrowActive);
}

// Separates two states that are easy to mix up: white means revealed, which includes the current
// target, while planetUnlocked means completed, which does not.
TEST_F(MissionsTest, ThirdMissionShowsTheWayFarWithTheFirstTwoDone) {
  start(2, 3);
  for (int j = 0; j <= 2; ++j) EXPECT_TRUE(white(kTargets[j])) << "mission " << j;
  EXPECT_TRUE(zone(kTargets[0]).planetUnlocked);
  EXPECT_TRUE(zone(kTargets[1]).planetUnlocked);
  EXPECT_FALSE(zone(kTargets[2]).planetUnlocked);
  EXPECT_TRUE(trigger(kTargets[2]).activeSelf());
  EXPECT_FALSE(trigger(kTargets[1]).activeSelf()) << "only the current mission is armed";
  for (int j = 3; j < 9; ++j) EXPECT_FALSE(body(kTargets[j]).activeSelf());
}

// One mission and level pair, with whether the flight should refuse the target and warn.
struct GateCase {
  int index, level;
  bool warned;
};
class GateTest : public MissionsTest, public ::testing::WithParamInterface<GateCase> {};

// The two cases at level 3 mark the edge of the gate: mission 2 is open and mission 3 is not. A
// refused target is hidden, and the arrow stays on but leads to Earth.
TEST_P(GateTest, TooWeakASpaceshipHidesTheTargetAndPointsHome) {
  const GateCase c = GetParam();
  start(c.index, c.level);
  SceneObject& target = body(kTargets[c.index]);
  EXPECT_EQ(target.activeSelf(), !c.warned);
  EXPECT_EQ(missions().uyari->activeSelf(), c.warned);
  EXPECT_EQ(SceneObjects::Camera()->child(MainCameraChild::WayBackLeft)->activeSelf(), c.warned);
  EXPECT_EQ(FlightContext::of(game).targetPoint.get(), c.warned ? SpaceObjects::Earth().get() : &target);
  EXPECT_TRUE(missions().arrowActive);
}

INSTANTIATE_TEST_SUITE_P(Missions, GateTest,
                         ::testing::Values(GateCase{0, 0, true}, GateCase{2, 0, true}, GateCase{2, 3, false},
                                           GateCase{3, 3, true}),
                         [](const auto& info) {
                           // Gives names such as mission2_level3. The names must be unique and
                           // hold only letters, digits and underscores, or the test framework
                           // rejects them.
                           return "mission" + std::to_string(info.param.index) + "_level" +
                                  std::to_string(info.param.level);
                         });

// Level 0 closes the gate for mission 0, which is what sets the warning going.
TEST_F(MissionsTest, WarningShowsForAboutFourSecondsAndHidesForElevenForTheWholeFlight) {
  start(0, 0);
  SceneObject& panel = *game.find("uyari");
  // The two marker objects give the end positions, so the test holds wherever the layout puts
  // them.
  const float shownY = game.find("uyari shown")->position().y, hiddenY = game.find("uyari hidden")->position().y;
  auto at = [&](float y) { return std::abs(panel.position().y - y) < 0.01f; };
  // In from 0 s, out at 3 s, away from 4 s, back in from 14 s: a 15 s cycle, 4 s of it shown.
  for (int cycle = 0; cycle < 3; ++cycle) {
    run(cycle == 0 ? 2.0 : 9.0);  // 2 s, 17 s, 32 s into the flight
    EXPECT_TRUE(at(shownY)) << "cycle " << cycle << " shown";
    // Lands at 8 s, 23 s and 38 s, each time 8 s into a cycle and well inside the stretch from 4 s
    // to 14 s when the panel is away.
    run(6.0);
    EXPECT_TRUE(at(hiddenY)) << "cycle " << cycle << " away";
  }
}

TEST_F(MissionsTest, ArrivingCompletesTheMissionAndPointsBackToTheBase) {
  start(1, 2);
  // Lowered first, because a full gauge would pass the check below without any refuelling.
  Managers::GameManager()->radioDistanceFillImage->setFillAmount(0.3f);
  arriveAt(kTargets[1]);
  EXPECT_GT(Managers::GameManager()->radioDistanceFillImage->fillAmount(), 0.99f) << "the completion refuels";
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 2);
  EXPECT_TRUE((*missions().missions)[1].completed);
  EXPECT_TRUE(zone(kTargets[1]).planetUnlocked);
  EXPECT_TRUE(canvas().activeSelf());
  EXPECT_TRUE(canvas().child(MissionCompletedCanvasChild::Panel)->activeSelf());
  // newPlanet holds the planet's zone child, not the planet itself.
  EXPECT_EQ(missions().newPlanet.get(), body(kTargets[2]).child(BodyChild::PlanetZone));
  EXPECT_TRUE(white(kTargets[2])) << "the next planet is revealed";
  EXPECT_FALSE(body(kTargets[2]).activeSelf()) << "but its trigger waits for the next flight";
  EXPECT_EQ(FlightContext::of(game).targetPoint.get(), SpaceObjects::Earth().get());
  EXPECT_TRUE(Managers::SoundManager()->missionCompleted) << "the base is Earth: the narration waits for the map";
  EXPECT_FLOAT_EQ(rocket().getComponent<PlayerController>()->velocity, 0);
  EXPECT_TRUE(Managers::PinchZoom()->enabled());
  // Only 0.1 s has passed since the arrival, so a count of 1 here would mean the line was talking
  // over the cheer.
  EXPECT_EQ(narrated(content::arrivalNarrationId(kTargets[1])), 0) << "the planet's line waits for the cheer";
  run(3);
  EXPECT_EQ(narrated(content::arrivalNarrationId(kTargets[1])), 1) << "the planet's own narration, after it";
}

// Each physics step, before its contacts: whether the target's trigger has closed (the
// arrival was seen) and the mission the progress record is at.
struct StepWatch : engine::ComponentOf<StepWatch> {
  engine::Ref<engine::CircleCollider> area;
  // One entry per physics step: whether the trigger had closed, then the mission index at that
  // moment.
  std::vector<std::pair<bool, int32_t>> seen;
  // Reads area without a check, so it must be set before the first step runs.
  void onPhysicsStep() override { seen.emplace_back(!area->enabled(), Managers::DataManager()->gamePrefs.missionIndex); }
};

TEST_F(MissionsTest, AnArrivalCompletesTheMissionBeforeThePhysicsStepAfterItsContact) {
  start(1, 2);
  auto& watch = game.createObject("watch").addComponent<StepWatch>();
  watch.area = trigger(kTargets[1]).getComponent<engine::CircleCollider>();
  // Long frames, several steps each: the step after the contact may be in the same frame.
  rocket().setPosition(body(kTargets[1]).position());
  // Frames of 0.1 s instead of the usual short ones, to fit several physics steps between two
  // frame updates. A completion left to the next frame update would show up as a step with the
  // trigger closed and the index still 1.
  for (int i = 0; i < 3; ++i) game.runFrame(0.1);
  const auto first = std::find_if(watch.seen.begin(), watch.seen.end(), [](const auto& s) { return s.first; });
  ASSERT_NE(first, watch.seen.end()) << "the rocket never arrived";
  // There must be an earlier entry, since stepping back from the first one is undefined. The
  // expected run of entries is (open, 1) and then directly (closed, 2).
  ASSERT_NE(first, watch.seen.begin());
  EXPECT_EQ(std::prev(first)->second, 1) << "the step of the contact began before the arrival";
  EXPECT_EQ(first->second, 2) << "the next step already sees the mission done";
}

// Decodes the file itself while the flight is still running, so a save that waited for the scene
// to change would fail here.
TEST_F(MissionsTest, ACompletedMissionIsOnDiskAtTheArrival) {
  start(1, 2);
  arriveAt(kTargets[1]);
  const auto bytes = engine::readFile(dir.path() / "GamePrefs.dat");
  ASSERT_TRUE(bytes);
  const auto saved = object_stream::decode(*bytes);
  ASSERT_TRUE(saved.ok()) << saved.error;
  const auto& progress = std::get<GameData>(saved.root);
  EXPECT_EQ(progress.missionIndex, 2);
  EXPECT_TRUE((*progress.missions)[1].completed);
}

// A completed planet's trigger is off at the start of a flight, so the test switches it on to make
// the visit possible.
TEST_F(MissionsTest, RevisitingADonePlanetCelebratesWithoutThePanelAndChangesNothing) {
  start(2, 3);
  trigger(kTargets[1]).setActive(true);  // Venus, done in mission 1
  arriveAt(kTargets[1]);
  EXPECT_TRUE(canvas().activeSelf());
  EXPECT_FALSE(canvas().child(MissionCompletedCanvasChild::Panel)->activeSelf());
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 2);
  // The mission manager and the progress record each hold an index, and the two have to agree.
  EXPECT_EQ(missions().missionIndex, 2);
  // With no completion to cheer, the line starts within the 0.1 s of the arrival instead of being
  // held back.
  EXPECT_EQ(narrated(content::arrivalNarrationId(kTargets[1])), 1) << "its narration plays on every arrival";
}

// Unlike a first completion, which goes through celebration, map and badge, this loads the
// workshop within the 0.1 s of the arrival.
TEST_F(MissionsTest, RevisitingADoneSpaceCentreGoesStraightToTheWorkshop) {
  start(1, 2);
  trigger(kTargets[0]).setActive(true);
  arriveAt(kTargets[0]);
  EXPECT_EQ(game.activeSceneName(), "SpaceBuilder");
}

TEST_F(MissionsTest, ArrivingSomewhereNotYetTheTargetChangesNoProgress) {
  start(1, 2);  // Venus is the target; Mars is mission 2
  // Later missions have their whole object hidden, so both the object and its trigger must be
  // switched on before the rocket can touch it.
  body(kTargets[2]).setActive(true);
  trigger(kTargets[2]).setActive(true);
  arriveAt(kTargets[2]);
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 1);
  EXPECT_FALSE(zone(kTargets[2]).planetUnlocked);
  EXPECT_FALSE((*missions().missions)[2].completed);
  EXPECT_FALSE(canvas().child(MissionCompletedCanvasChild::Panel)->activeSelf());
  EXPECT_EQ(FlightContext::of(game).targetPoint.get(), &body(kTargets[1])) << "the pointer still leads to Venus";
}

TEST_F(MissionsTest, CompletingMarsMakesEarthTheBaseAndAllowsLandingAtOnce) {
  start(2, 3, [](GameData& g) {  // based at the first space centre
    g.x = 0;
    g.y = 0;
  });
  // Sets the base by hand so that the change to Earth can be seen; with Earth as the base already,
  // the check below would prove nothing.
  RunContext::of(game).checkpoint = SpaceObjects::SpaceCenterOne();
  auto& landing = *trigger(SolarSystemChild::Earth).getComponent<EarthLandingManager>();
  ASSERT_FALSE(landing.landRocket);
  arriveAt(SolarSystemChild::Mars);
  EXPECT_EQ(RunContext::of(game).checkpoint.get(), SpaceObjects::Earth().get());
  // Checked 0.1 s after the arrival, so this permission doesn't go through the five-second wait
  // that follows leaving Earth.
  EXPECT_TRUE(landing.landRocket);
}

TEST_F(MissionsTest, TheLastMissionRevealsNothingNew) {
  // Mission 8 is the last of nine, so completing it moves the index to 9, one past the end of the
  // list. That is a valid resting value and must not be used to look up a next planet.
  start(8, 9);
  arriveAt(kTargets[8]);
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 9);
  EXPECT_FALSE(missions().newPlanet);
  closeCelebrationAndOpenMap();
  EXPECT_FALSE(map().newPlanetEffect->activeInHierarchy());
}

TEST_F(MissionsTest, DamagedProgressNeverIndexesOutOfRange) {
  struct Case {
    int index;
    int clamped;
  };
  // A huge index goes back to the first mission not done, never past the missions left to do.
  for (const Case c : {Case{99, 0}, Case{-3, 0}, Case{99, 3}}) {
    SCOPED_TRACE(c.index);
    // Missions before clamped are marked done first and the bad index is written afterwards. With
    // missions 0 to 2 done, 99 comes back as 3; with none done, both 99 and -3 come back as 0.
    // Level 9 keeps the gate out of the way.
    start(c.clamped, 9, [c](GameData& g) { g.missionIndex = c.index; });
    EXPECT_EQ(missions().missionIndex, c.clamped);
    EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, c.clamped);
    EXPECT_TRUE(missions().arrowActive);
    EXPECT_TRUE(trigger(kTargets[c.clamped]).activeSelf());
  }
  start(9, 9, [](GameData& g) { g.missionIndex = 99; });
  EXPECT_EQ(missions().missionIndex, 9) << "with every mission done, the end";
  // An entry naming no space object is skipped, once, in the log.
  start(0, 9, [](GameData& g) { (*g.missions)[3].missionSpaceObjectsChildIndex = 42; });
  EXPECT_EQ(log.count("missions: mission 3 names space object 42, which no mission can reach; skipped"), 1);
  EXPECT_TRUE(trigger(kTargets[0]).activeSelf());
}

struct UnusableCase {
  const char* name;
  int child;  // what mission 1 names instead of Venus
};
// The test framework finds this by argument-dependent lookup and prints the name in place of the
// struct's raw bytes.
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
class UnusableMissionTest : public MissionsTest, public ::testing::WithParamInterface<UnusableCase> {};

// The broken mission is the current one, so the index has to step over it from 1 to 2, both in the
// manager and in the progress. The arrival at the end shows that the campaign then carries on to
// 3.
TEST_P(UnusableMissionTest, IsSkippedForGoodSoTheCampaignGoesOn) {
  const int child = GetParam().child;
  start(1, 9, [child](GameData& g) { (*g.missions)[1].missionSpaceObjectsChildIndex = child; });
  EXPECT_EQ(missions().missionIndex, 2);
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 2) << "saved with the flight";
  EXPECT_EQ(FlightContext::of(game).targetPoint.get(), &body(kTargets[2]));
  EXPECT_TRUE(trigger(kTargets[2]).activeSelf());
  // Matters most for the case where mission 1 names mission 0's object: skipping the entry must
  // not hide an object that was already reached.
  EXPECT_TRUE(body(kTargets[0]).activeSelf()) << "a later mention never hides an earlier target";
  EXPECT_EQ(log.count("missions: mission 1 names space object " + std::to_string(child) +
                      ", which no mission can reach; skipped"),
            1);
  EXPECT_TRUE(log.errors().empty());
  arriveAt(kTargets[2]);
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 3);
}

// Covers an index past the end, one below zero, two real objects that cannot be mission targets,
// and an object already taken by an earlier mission.
INSTANTIATE_TEST_SUITE_P(Missions, UnusableMissionTest,
                         ::testing::Values(UnusableCase{"NoSuchChild", 99}, UnusableCase{"Negative", -1},
                                           UnusableCase{"TheSun", SolarSystemChild::Sun},
                                           UnusableCase{"Earth", SolarSystemChild::Earth},
                                           UnusableCase{"AnEarlierMissionsObject", kTargets[0]}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionsTest, AMissionWhoseObjectTurnsUpTwiceIsSkippedWhenItsTurnComes) {
  // The repeat lies ahead of the current mission, so it takes effect only on completing mission 1:
  // the index jumps from 1 to 3, and the planet revealed is mission 3's.
  start(1, 9, [](GameData& g) { (*g.missions)[2].missionSpaceObjectsChildIndex = kTargets[1]; });
  arriveAt(kTargets[1]);
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 3) << "mission 2 names Venus again";
  EXPECT_EQ(missions().newPlanet.get(), body(kTargets[3]).child(BodyChild::PlanetZone));
}

TEST_F(MissionsTest, AFlightStartingAtTheSpaceCentreItMustReachCanReachIt) {
  constexpr int kCentreMission = 5;
  // Ties the constant to the target table, so a reordered table stops the test here instead of
  // making it test another mission.
  ASSERT_EQ(kTargets[kCentreMission], SolarSystemChild::SpaceCenter2);
  // The saved position decides which base the flight starts from. The centre's coordinates can be
  // read here because the function runs once the scene's objects exist.
  start(kCentreMission, 9, [](GameData& g) {
    g.x = SpaceObjects::SpaceCenterTwo()->position().x;
    g.y = SpaceObjects::SpaceCenterTwo()->position().y;
  });
  ASSERT_EQ(RunContext::of(game).checkpoint.get(), SpaceObjects::SpaceCenterTwo().get());
  EXPECT_EQ(missions().missionIndex, kCentreMission) << "no arrival at the start";
  // Starting on top of the target must not count as reaching it, so the rocket is taken 80 away
  // and given 5.5 s, after which the trigger's collider must be on for a real arrival.
  rocket().setPosition(SpaceObjects::SpaceCenterTwo()->position() + engine::Vec3{80, 0, 0});
  run(5.5);
  EXPECT_TRUE(trigger(SolarSystemChild::SpaceCenter2).getComponent<engine::CircleCollider>()->enabled());
  arriveAt(SolarSystemChild::SpaceCenter2);
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, kCentreMission + 1);
  EXPECT_FALSE(log.hasPart("was not started"));
}

// Here the centre is mission 0's and already done, so its trigger is inactive. The flight starts
// on it as in the test before, but after 6 s the trigger must still be off and the log must hold
// no complaint.
TEST_F(MissionsTest, AFlightStartingAtAnotherSpaceCentreLeavesItsTriggerQuietly) {
  start(1, 9, [](GameData& g) {
    g.x = SpaceObjects::SpaceCenterOne()->position().x;
    g.y = SpaceObjects::SpaceCenterOne()->position().y;
  });
  run(6);
  EXPECT_FALSE(log.hasPart("was not started"));
  EXPECT_FALSE(trigger(SolarSystemChild::SpaceCenter1).activeSelf());
}

TEST_F(MissionsTest, TheCelebrationNeverComesBackUnderTheBadgeAndTheCameraFollowsAfterIt) {
  start(1, 9);  // Venus, from Earth
  arriveAt(kTargets[1]);
  closeCelebrationAndOpenMap();
  map().ChangeStatusOfMiniMap();
  run(3);
  SceneObject& screen = map().badgeCanvas->object();
  ASSERT_TRUE(screen.activeSelf());
  // Looks every half second for 8 s, since a late timer could bring the canvas back at a moment
  // that a single check at the end would miss.
  for (double t = 0; t < 8; t += 0.5) {
    run(0.5);
    ASSERT_FALSE(canvas().activeSelf()) << "the celebration came back " << t << " s into the badge";
  }
  screen.getComponent<BadgeCanvasAnimation>()->CloseCanvas();
  run(8);
  EXPECT_FALSE(canvas().activeSelf());
  // Depth is set to zero on both sides because the camera keeps its own distance from the scene;
  // only the position in the plane shows whether it follows.
  const engine::Vec3 cam = SceneObjects::Camera()->position(), at = rocket().position();
  EXPECT_LT(engine::distance(engine::Vec3{cam.x, cam.y, 0}, engine::Vec3{at.x, at.y, 0}), 2)
      << "the camera stayed behind while the rocket flew on";
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 2);
  // Flown away and back, the planet welcomes the rocket again.
  arriveAt(kTargets[1]);
  EXPECT_TRUE(canvas().activeSelf());
  EXPECT_EQ(Managers::DataManager()->gamePrefs.missionIndex, 2);
}

TEST_F(MissionsTest, LandingOnEarthTakesFourSecondsAndTheNextFlightStartsThere) {
  start(3, 4);
  auto& landing = *trigger(SolarSystemChild::Earth).getComponent<EarthLandingManager>();
  // The flight may begin at Earth already, so the rocket is moved out first. Coming back in then
  // makes a fresh contact, with landing allowed by hand instead of after the usual wait.
  rocket().setPosition(SpaceObjects::Earth()->position() + engine::Vec3{60, 0, 0});
  run(0.2);
  landing.landRocket = true;
  rocket().setPosition(SpaceObjects::Earth()->position() + engine::Vec3{0, 0, 0});
  double t = 0;
  // Counts the time until the landing changes the scene. The 10 s limit ends the loop if it never
  // does, and the check on t then fails.
  while (game.activeSceneName() == "Space Scene" && t < 10) {
    game.runFrame(kFrame);
    t += kFrame;
  }
  EXPECT_NEAR(t, 4.0, 0.1);
  ASSERT_TRUE(game.loadScene("Space Scene"));
  // Emptied so that the hook doesn't edit the progress on any further load.
  prepare = {};
  run(0.1);
  EXPECT_LT(engine::distance(rocket().position(), SpaceObjects::Earth()->position()), 2);
}

TEST_F(MissionsTest, LandingOnASpaceCentreTakesTwoSecondsAndTheNextFlightStartsThere) {
  start(1, 2);
  // A space centre's landing component sits on its Extra child, whereas Earth's sits on the
  // arrival trigger.
  auto& pad = *body(SolarSystemChild::SpaceCenter1).child(BodyChild::Extra)->getComponent<SpaceCenter>();
  pad.landRocket = true;
  rocket().setPosition(SpaceObjects::SpaceCenterOne()->position());
  double t = 0;
  while (game.activeSceneName() == "Space Scene" && t < 10) {
    game.runFrame(kFrame);
    t += kFrame;
  }
  EXPECT_NEAR(t, 2.0, 0.1);
  // Emptied before the load, so the second flight starts from what the landing saved and not from
  // the edited progress.
  prepare = {};
  ASSERT_TRUE(game.loadScene("Space Scene"));
  run(0.1);
  EXPECT_EQ(RunContext::of(game).checkpoint.get(), SpaceObjects::SpaceCenterOne().get());
  EXPECT_LT(engine::distance(rocket().position(), SpaceObjects::SpaceCenterOne()->position()), 2);
  EXPECT_EQ(rocket().position().z, 0);
  // The label names the base to go back to, which shows that the new checkpoint reached the screen
  // as well as the rocket's position.
  EXPECT_EQ(game.find("ReturnLabel")->getComponent<engine::Text>()->text(), "Kivanta Üssüne Dön");
}

TEST_F(MissionsTest, LeavingEarthSaysSoAndAllowsLandingFiveSecondsLater) {
  start(1, 2);
  auto& landing = *trigger(SolarSystemChild::Earth).getComponent<EarthLandingManager>();
  double t = 0;
  // The rocket drifts out of Earth's area unsteered, and the narration marks the moment it leaves,
  // from which the delay is measured.
  while (narrated(sound_id::managers::kLeaveEarth) == 0 && t < 10) {
    game.runFrame(kFrame);
    t += kFrame;
  }
  ASSERT_EQ(narrated(sound_id::managers::kLeaveEarth), 1) << "never left Earth";
  // The two runs bracket the five seconds: at 4.8 s landing is still refused, and at 5.2 s it is
  // allowed.
  run(4.8);
  EXPECT_FALSE(landing.landRocket);
  run(0.4);
  EXPECT_TRUE(landing.landRocket);
}

TEST_F(MissionsTest, PlanetZonesBringTheirSurfacesToLife) {
  // With all nine missions done no target gets in the way, and the rocket is stopped so that it
  // stays in the zone it is put in.
  start(9, 9);
  rocket().getComponent<PlayerController>()->StopMovement();
  // Returns how many slots have their repeating check scheduled and how many there are. Inactive
  // objects are included, so a hidden surface can still be counted.
  auto slotsRunning = [](SceneObject& surface) {
    int running = 0, all = 0;
    for (auto* c : surface.getComponentsInChildren<CheckObjectInView>(true)) {
      ++all;
      running += c->isInvoking("Check");
    }
    return std::pair{running, all};
  };
  auto visit = [&](int child) {
    // One jump both leaves the old zone and enters the new one, and the 0.2 s lets physics report
    // the two.
    rocket().setPosition(body(child).position());
    run(0.2);
  };
  visit(SolarSystemChild::Venus);
  SceneObject& venus = *body(SolarSystemChild::Venus).child(BodyChild::Surface);
  EXPECT_TRUE(venus.activeSelf());
  EXPECT_EQ(slotsRunning(venus).first, slotsRunning(venus).second);
  // Rules out a surface without slots, for which the comparison above would pass as 0 of 0.
  EXPECT_GT(slotsRunning(venus).second, 0);
  EXPECT_FALSE(FlightContext::of(game).spawnRandomObject);

  visit(SolarSystemChild::Mars);  // far from Venus: it left Venus's zone
  EXPECT_FALSE(venus.activeSelf());
  EXPECT_EQ(slotsRunning(venus).first, 0);
  SceneObject& mars = body(SolarSystemChild::Mars);
  EXPECT_TRUE(mars.child(BodyChild::Extra)->activeSelf());

  visit(SolarSystemChild::Saturn);
  // Leaving a zone doesn't hide the same things everywhere: Venus lost its surface, while Mars
  // keeps its surface and loses only its Extra child.
  EXPECT_TRUE(mars.child(BodyChild::Surface)->activeSelf()) << "planet 4 keeps its surface shown";
  EXPECT_FALSE(mars.child(BodyChild::Extra)->activeSelf());
  auto controllers = [&](int child) {
    return body(child).child(BodyChild::Surface)->child(0)->getComponentsInChildren<engine::AnimationController>(true);
  };
  for (auto* c : controllers(SolarSystemChild::Saturn)) EXPECT_TRUE(c->enabled());

  visit(SolarSystemChild::Earth);
  for (auto* c : controllers(SolarSystemChild::Saturn)) EXPECT_TRUE(c->enabled()) << "Saturn's keep turning";
  for (auto* c : controllers(SolarSystemChild::Earth)) EXPECT_TRUE(c->enabled());
  visit(SolarSystemChild::Neptune);
  for (auto* c : controllers(SolarSystemChild::Earth)) EXPECT_FALSE(c->enabled()) << "Earth's stop";
  EXPECT_EQ(narrated(sound_id::managers::kNearNeptune), 1);
}

// Calls the zone handlers directly to fix the order: into Jupiter, into Saturn, out of Jupiter,
// out of Saturn. The area is still in Saturn's zone after the first exit, so a simple switch
// turned on by any exit would start spawning too early.
TEST_F(MissionsTest, TheRandomFieldWaitsUntilItsAreaHasLeftBothZones) {
  start(9, 9);
  engine::Collider& area = *rocket().child(RocketChild::RandomField)->getComponentInChildren<engine::CircleCollider>(true);
  PlanetManager &a = zone(SolarSystemChild::Jupiter), &b = zone(SolarSystemChild::Saturn);
  FlightContext::of(game).test = 0;
  a.onTriggerEnter(area);
  b.onTriggerEnter(area);
  a.onTriggerExit(area);
  EXPECT_FALSE(FlightContext::of(game).spawnRandomObject);
  b.onTriggerExit(area);
  EXPECT_TRUE(FlightContext::of(game).spawnRandomObject);
}

TEST_F(MissionsTest, TheMapRevealsTheNextPlanetOnceAndNamesOnlyRevealedObjects) {
  start(6, 7);  // Saturn; Uranus comes next
  arriveAt(kTargets[6]);
  closeCelebrationAndOpenMap();
  EXPECT_NEAR(SceneObjects::Camera()->position().z, -27, 1e-4);
  // The clock is stopped while the map is open, so the zoom and the growing names must advance
  // without scaled time.
  EXPECT_FLOAT_EQ(game.time().timeScale(), 0);
  SceneObject& highlight = *map().newPlanetEffect;
  EXPECT_TRUE(highlight.activeInHierarchy());
  EXPECT_EQ(highlight.parent(), SpaceObjects::Uranus().get());
  EXPECT_EQ(narrated(sound_id::managers::kFoundUranus), 1) << "one narration however many names grew";
  for (int i = 0; i < SolarSystemChild::Count; ++i) {
    const SceneObject& label = *body(i).child(BodyChild::Label);
    SCOPED_TRACE(body(i).name());
    // A shown name has grown until its width scale equals its depth scale, which serves as the
    // full size here; a name not yet earned stays at width 0.
    if (white(i))
      EXPECT_NEAR(label.localScale().x, label.localScale().z, 1e-4);
    else
      EXPECT_EQ(label.localScale().x, 0);
  }
  map().ChangeStatusOfMiniMap();
  run(2.5);
  // Depth is the same with the map open and closed, so the zoom is not made by moving the camera
  // along z.
  EXPECT_NEAR(SceneObjects::Camera()->position().z, -27, 1e-4);
  EXPECT_FLOAT_EQ(game.time().timeScale(), 1);
  EXPECT_FALSE(SpaceObjects::Uranus()->activeSelf()) << "hidden again until its flight";
  // The base is Earth, so this line was held back at the arrival and is released by closing the
  // map.
  EXPECT_EQ(narrated(sound_id::managers::kMissionComplete), 1) << "the completion narration once the map closes";
  EXPECT_EQ(game.activeSceneName(), "Space Scene");
}

TEST_F(MissionsTest, ASpaceCentreComingNextIsHighlightedTwiceAsBigWithoutNarration) {
  start(4, 5);  // Jupiter; the second space centre comes next
  arriveAt(kTargets[4]);
  // Counted before the map opens, so any narration played in the seven seconds that follow would
  // raise the number and fail the check.
  const size_t before = narration().size();
  closeCelebrationAndOpenMap();
  SceneObject& highlight = *map().newPlanetEffect;
  EXPECT_EQ(highlight.parent(), SpaceObjects::SpaceCenterTwo().get());
  EXPECT_EQ(highlight.localScale(), (engine::Vec3{2, 2, 2}));
  EXPECT_EQ(narration().size(), before);
}

// Closing the map must put back each object's own state from before it opened: hiding all
// unreached planets would lose the armed target, and leaving everything shown would expose Mars.
TEST_F(MissionsTest, OpeningAndClosingTheMapKeepsTheArmedTarget) {
  start(1, 2);
  map().ChangeStatusOfMiniMap();
  run(7);
  EXPECT_TRUE(SpaceObjects::Mars()->activeSelf()) << "everything shows on the map";
  map().ChangeStatusOfMiniMap();
  run(2.5);
  EXPECT_TRUE(body(kTargets[1]).activeSelf()) << "the target not reached yet stays";
  EXPECT_TRUE(trigger(kTargets[1]).activeSelf());
  EXPECT_FALSE(SpaceObjects::Mars()->activeSelf()) << "what was hidden is hidden again";
  EXPECT_EQ(FlightContext::of(game).targetPoint.get(), &body(kTargets[1]));
}

TEST_F(MissionsTest, ADoubleTapOnTheMapsCloseButtonClosesItOnce) {
  start(1, 2);
  // A child's finger on the button wherever it is at that moment, down for one frame.
  auto tap = [&](const char* name) {
    SceneObject* button = game.find(name);
    ASSERT_NE(button, nullptr) << name;
    const auto* rect = button->getComponent<engine::RectTransform>();
    const engine::Vec2 c = rect->localCenter();
    // Worked out anew for each tap, from the rectangle's centre through world to screen position,
    // because the button is moving during the second one.
    const auto place = engine::Canvas::of(*button)->worldToScreen(button->transformPoint({c.x, c.y, 0}));
    ASSERT_TRUE(place);
    // Press and release fall in separate frames and share one finger id, so the interface sees a
    // single complete tap.
    game.input().touchDown(7, *place);
    game.runFrame(kFrame);
    game.input().touchUp(7, *place);
    game.runFrame(kFrame);
  };
  map().ChangeStatusOfMiniMap();
  run(7);  // zoomed out, the close button has slid in
  tap("MiniMapCloseButton");
  ASSERT_FALSE(map().miniMapActive);
  // Fifteen frames later the button is still on its way out and can be hit again. The same action
  // both opens and closes the map, so a second tap that got through would reopen it.
  run(0.25);
  tap("MiniMapCloseButton");  // still sliding away
  EXPECT_FALSE(map().miniMapActive) << "the second tap must not open the map again";
  run(2.5);
  EXPECT_FALSE(map().miniMapActive);
  EXPECT_FLOAT_EQ(game.time().timeScale(), 1) << "back in flight";
  // The block on switching lasts only as long as the zoom; after it the map must open normally.
  map().ChangeStatusOfMiniMap();
  EXPECT_TRUE(map().miniMapActive) << "once the zoom is over the map opens again";
}

// The first completion of a centre holds the workshop back: three seconds after the map closes the
// flight scene is still active and shows the badge, already recorded in the progress. Closing the
// badge is what loads the workshop, within 0.1 s.
TEST_F(MissionsTest, AfterASpaceCentreMissionTheWorkshopWaitsForTheBadge) {
  start(0, 1);
  arriveAt(kTargets[0]);
  closeCelebrationAndOpenMap();
  map().ChangeStatusOfMiniMap();
  run(3);
  EXPECT_EQ(game.activeSceneName(), "Space Scene");
  SceneObject& screen = map().badgeCanvas->object();
  ASSERT_TRUE(screen.activeSelf());
  EXPECT_FALSE(SceneObjects::MainCanvas()->activeSelf()) << "the HUD hides behind the badge";
  EXPECT_TRUE((*Managers::DataManager()->gamePrefs.badgesCompletedStatus)[0]);
  screen.getComponent<BadgeCanvasAnimation>()->CloseCanvas();
  run(0.1);
  EXPECT_EQ(game.activeSceneName(), "SpaceBuilder");
}

}  // namespace
