// The flight's registries, the base chosen from the saved start point, and the carried
// spaceship built into the rocket.
#include "tests/game/flight/flight_fixture.h"
#include "game/core/run_context.h"

namespace flight_test {
namespace {

TEST_F(FlightTest, RegistriesPublishTheSceneAndReadEmptyOnceItIsGone) {
  startFlight();
  SceneObject& m = *managers;
  EXPECT_EQ(Managers::GameManager().get(), m.getComponent<GameManager>());
  EXPECT_EQ(Managers::MissionManager().get(), m.getComponent<MissionManager>());
  EXPECT_EQ(Managers::MiniMapManager().get(), m.getComponent<MiniMapManager>());
  EXPECT_EQ(Managers::DataManager().get(), m.getComponent<DataManager>());
  EXPECT_EQ(Managers::UIManager().get(), m.getComponent<UIManager>());
  EXPECT_EQ(Managers::PinchZoom().get(), m.getComponent<PinchZoom>());
  EXPECT_EQ(Managers::SoundManager().get(), m.getComponent<SoundManager>());
  EXPECT_EQ(Managers::OrboAnimationManager().get(), m.getComponent<OrboAnimationManager>());
  EXPECT_EQ(Managers::ObstacleActivater().get(), rocket->child(5)->getComponent<ObstacleActivater>());

  EXPECT_EQ(SceneObjects::Camera().get(), cameraObject.get());
  EXPECT_EQ(SceneObjects::Player().get(), rocket.get());
  EXPECT_EQ(SceneObjects::MainCanvas().get(), canvas.get());
  EXPECT_EQ(SceneObjects::SpaceObjects().get(), solarSystem->getComponent<SpaceObjects>());
  EXPECT_EQ(SceneObjects::MissionCompletedCanvas().get(), world->child(4));

  const Ref<SceneObject> byIndex[] = {SpaceObjects::SpaceCenterOne(), SpaceObjects::SpaceCenterTwo(),
                                      SpaceObjects::Sun(),            SpaceObjects::Mercury(),
                                      SpaceObjects::Venus(),          SpaceObjects::Earth(),
                                      SpaceObjects::Mars(),           SpaceObjects::Jupiter(),
                                      SpaceObjects::Saturn(),         SpaceObjects::Uranus(),
                                      SpaceObjects::Neptune()};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(byIndex[i].get(), solarSystem->child(i)) << "child " << i;

  engine.loadScene("Menu");
  frames(1);
  EXPECT_FALSE(Managers::GameManager());
  EXPECT_FALSE(Managers::ObstacleActivater());
  EXPECT_FALSE(SceneObjects::Player());
  EXPECT_FALSE(SpaceObjects::Earth());
  EXPECT_FALSE(RunContext::of(engine).checkpoint);
  // The carried spaceship was handed back before the rocket went, and survives at the top level.
  ASSERT_TRUE(spaceship);
  EXPECT_EQ(spaceship->parent(), nullptr);
  EXPECT_TRUE(spaceship->persistent());
}

struct StartCase {
  const char* name;
  std::optional<Vec2> saved;
  int base;  // child index of the solar system: 0, 1 or 5 (Earth)
  Vec3 placed;
  const char* label;
};

class StartPointTest : public FlightTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPointTest, ChoosesTheBaseAndPlacesTheRocket) {
  const StartCase& c = GetParam();
  // A centre's trigger is armed when it is the mission (the first centre is mission 0, the second 5).
  RunContext::of(engine).spaceshipLevel = 9;
  startFlight({.missionIndex = c.base == 1 ? 5 : 0, .startPoint = c.saved});
  SceneObject* base = solarSystem->child(c.base);
  EXPECT_EQ(RunContext::of(engine).checkpoint.get(), base);
  EXPECT_TRUE(rocket->activeSelf());
  EXPECT_EQ(returnLabel(), c.label);
  const Vec3 at = rocket->position();
  EXPECT_EQ(at, c.placed);

  auto* arrival = base->child(2)->getComponent<engine::CircleCollider>();
  if (c.base == 5) {
    EXPECT_TRUE(arrival->enabled());
    return;
  }
  // The centre's arrival trigger stays off until its checker re-arms it 5 s later.
  EXPECT_FALSE(arrival->enabled());
  seconds(4.9);
  EXPECT_FALSE(arrival->enabled());
  seconds(0.2);
  EXPECT_TRUE(arrival->enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Bases, StartPointTest,
    ::testing::Values(
        StartCase{"FreshProgress", std::nullopt, 5, kEarth, "Dünya'ya Dön"},
        StartCase{"FirstCentre", Vec2{kSpaceCenterOne.x, kSpaceCenterOne.y}, 0,
                  Vec3{kSpaceCenterOne.x, kSpaceCenterOne.y, 0}, "Kivanta Üssüne Dön"},
        StartCase{"SecondCentre", Vec2{kSpaceCenterTwo.x, kSpaceCenterTwo.y}, 1,
                  Vec3{kSpaceCenterTwo.x, kSpaceCenterTwo.y, 0}, "Kivanta Üssüne Dön"},
        // Equality is exact and per coordinate: a point a hair away, or matching in one axis only, is Earth.
        StartCase{"NearlyTheSecondCentre", Vec2{kSpaceCenterTwo.x + 0.001f, kSpaceCenterTwo.y}, 5, kEarth,
                  "Dünya'ya Dön"},
        StartCase{"OneAxisOfTheFirstCentre", Vec2{kSpaceCenterOne.x, kSpaceCenterTwo.y}, 5, kEarth,
                  "Dünya'ya Dön"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightTest, CarriedSpaceshipBecomesTheRocketsHull) {
  startFlight();
  SceneObject& ship = *spaceship;
  EXPECT_EQ(ship.parent(), rocket.get());
  EXPECT_EQ(ship.localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(ship.localEulerAngles(), Vec3(0, 0, 0));
  EXPECT_EQ(ship.localScale(), Vec3(1, 1, 1));
  EXPECT_FALSE(ship.child(3)->activeSelf()) << "launch effect";

  SceneObject& exhaust = *ship.child(0);
  for (SceneObject* effect : {exhaust.child(0), exhaust.child(1), exhaust.child(0)->child(0), exhaust.child(1)->child(0)}) {
    EXPECT_EQ(effect->getComponent<engine::ParticleEffect>()->simulationSpace(), engine::SimulationSpace::World);
    EXPECT_TRUE(effect->activeInHierarchy());
  }
  EXPECT_TRUE(ship.child(1)->child(0)->child(0)->activeSelf());
  EXPECT_TRUE(ship.child(1)->child(1)->child(0)->activeSelf());

  // The launch move is gone: flying on, the hull stays exactly on the rocket.
  EXPECT_FALSE(engine::tween::hasTween(ship));
  seconds(1);
  EXPECT_FALSE(engine::tween::hasTween(ship));
  EXPECT_EQ(ship.localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(ship.position(), rocket->position());

  // The steering thrusters sit at this hull's anchors, and turn with the rocket.
  const Vec3 left = rocket->child(0)->position() - ship.child(4)->child(0)->position();
  const Vec3 right = rocket->child(1)->position() - ship.child(4)->child(1)->position();
  EXPECT_LT(left.length(), 1e-4f);
  EXPECT_LT(right.length(), 1e-4f);
  EXPECT_NEAR(rocket->child(0)->localPosition().x, kAnchorLeft.x, 1e-4f);
  EXPECT_NEAR(rocket->child(1)->localPosition().y, kAnchorRight.y, 1e-4f);
}

TEST_F(FlightTest, HullWithoutSideRocketsLeavesTheFlamesOff) {
  startFlight({.sideRockets = false});
  EXPECT_FALSE(spaceship->child(1)->child(0)->child(0)->activeSelf());
  EXPECT_FALSE(spaceship->child(1)->child(1)->child(0)->activeSelf());
}

TEST_F(FlightTest, FlightWithoutCarriedSpaceshipStillStarts) {
  startFlight({.spaceship = false});
  EXPECT_TRUE(SceneObjects::Player());
  EXPECT_TRUE(rocket->activeSelf());
  const Vec3 before = rocket->position();
  seconds(1);
  EXPECT_GT(engine::distance(rocket->position(), before), 5.0f);
}

}  // namespace
}  // namespace flight_test
