// The rocket: steering ramp, forward motion, stop and resume, turbo, obstacle hits.
#include <vector>

#include "game/core/flight_context.h"
#include "tests/game/flight/flight_fixture.h"

namespace flight_test {
namespace {

class RocketTest : public FlightTest {
 protected:
  // Turn of the rocket in each of the next `n` frames, in degrees.
  std::vector<float> turns(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      const float before = rocket->localEulerAngles().z;
      engine.runFrame(kFrame);
      out.push_back(rocket->localEulerAngles().z - before);
    }
    return out;
  }
  engine::ParticleEffect& thruster(int side) { return *rocket->child(side)->getComponent<engine::ParticleEffect>(); }
  engine::AudioSource& thrusterSound() { return *rocket->getComponent<engine::AudioSource>(); }
};

void expectTurns(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << "frame " << i;
}

TEST_F(RocketTest, SteeringRampsUpPerFrameAndStartsOverAfterARelease) {
  startFlight();
  controller().LeftButtonDown();
  expectTurns(turns(4), {1.6667f, 3.3333f, 3.3333f, 3.3333f});
  EXPECT_TRUE(thruster(0).isPlaying());
  EXPECT_FALSE(thruster(1).isPlaying());

  controller().LeftButtonUp();
  EXPECT_FALSE(thruster(0).isPlaying());
  expectTurns(turns(1), {0});
  controller().LeftButtonDown();
  expectTurns(turns(2), {1.6667f, 3.3333f});
  controller().LeftButtonUp();

  controller().RightButtonDown();
  expectTurns(turns(3), {-1.6667f, -3.3333f, -3.3333f});
  EXPECT_TRUE(thruster(1).isPlaying());
}

TEST_F(RocketTest, WithBothButtonsOnlyTheLeftSteers) {
  startFlight();
  controller().RightButtonDown();
  controller().LeftButtonDown();
  expectTurns(turns(3), {1.6667f, 3.3333f, 3.3333f});
  EXPECT_TRUE(thruster(0).isPlaying());
  EXPECT_FALSE(thruster(1).isPlaying());
  // The left button fades the thruster sound in at rate 10: one frame takes it from 0 to 1/6.
  controller().LeftButtonUp();
  controller().RightButtonUp();
  seconds(0.5);
  thrusterSound().setVolume(0);
  controller().LeftButtonDown();
  controller().RightButtonDown();
  frames(1);
  EXPECT_NEAR(thrusterSound().volume(), 1.0f / 6, 1e-4f);
}

TEST_F(RocketTest, ThrusterSoundFadesInWhileSteeringAndStopsWhenFadedOut) {
  startFlight();
  controller().RightButtonDown();
  EXPECT_TRUE(thrusterSound().isPlaying());
  frames(1);
  EXPECT_NEAR(thrusterSound().volume(), 1.0f / 12, 1e-4f) << "right fades at rate 5";
  seconds(2);
  EXPECT_GT(thrusterSound().volume(), 0.99f);
  controller().RightButtonUp();
  frames(1);
  EXPECT_NEAR(thrusterSound().volume(), 1 - 1.0f / 3, 1e-3f);
  EXPECT_TRUE(thrusterSound().isPlaying());
  seconds(0.5);
  EXPECT_FALSE(thrusterSound().isPlaying());
}

TEST_F(RocketTest, WithSoundSwitchedOffTheThrusterNeverHums) {
  startFlight();
  Managers::SoundManager()->isSoundActive = false;
  controller().LeftButtonDown();
  frames(30);
  EXPECT_FALSE(thrusterSound().isPlaying());
  EXPECT_TRUE(engine.service<engine::AudioSystem>().recording()->events(engine::AudioEvent::Kind::Start).empty());
  Managers::SoundManager()->isSoundActive = true;
  controller().LeftButtonUp();
  controller().LeftButtonDown();
  EXPECT_TRUE(thrusterSound().isPlaying());
  Managers::SoundManager()->isSoundActive = false;  // switched off mid-hum
  frames(1);
  EXPECT_FALSE(thrusterSound().isPlaying());
}

TEST_F(RocketTest, ArrowKeysSteerLikeTheButtons) {
  startFlight();
  // The keys are read after the turn, so each press steers from the frame after.
  engine.input().keyDown(engine::Key::Right);
  expectTurns(turns(3), {0, -1.6667f, -3.3333f});
  engine.input().keyUp(engine::Key::Right);
  frames(1);
  EXPECT_FALSE(thruster(1).isPlaying());
  engine.input().keyDown(engine::Key::Right);
  expectTurns(turns(2), {0, -1.6667f});  // the ramp started over
}

TEST_F(RocketTest, FrozenTimeTurnsByTheCurrentRampWithoutGrowingIt) {
  startFlight();
  controller().LeftButtonDown();
  frames(1);  // ramp 1.67
  engine.time().setTimeScale(0);
  expectTurns(turns(3), {1.6667f, 1.6667f, 1.6667f});
  controller().LeftButtonUp();
  controller().LeftButtonDown();
  expectTurns(turns(2), {0, 0});
}

TEST_F(RocketTest, FliesAlongItsUpAxisAndAcceleratesTowardsCruisingSpeed) {
  startFlight();
  auto& pc = controller();
  rocket->setEulerAngles({0, 0, 90});  // up is now -x
  pc.velocity = 0;
  pc.velocityMax = 3;
  seconds(0.2);  // about 10 physics steps
  EXPECT_NEAR(pc.velocity, 1.0f, 0.21f);
  // The body got the speed of the last step, before that step's acceleration.
  const Vec2 v = rocket->getComponent<engine::Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, -(pc.velocity - 0.1f), 1e-3f);
  EXPECT_NEAR(v.y, 0, 1e-3f);
  seconds(1);
  EXPECT_NEAR(pc.velocity, 3.0f, 0.11f);
  EXPECT_LE(pc.velocity, 3.1f);
}

TEST_F(RocketTest, StopKeepsTheCruisingSpeedForResume) {
  startFlight();
  auto& pc = controller();
  pc.velocityMax = 12;
  seconds(0.7);
  gm().UseTurbo();
  ASSERT_FLOAT_EQ(pc.velocity, 50);
  pc.LeftButtonDown();
  pc.StopMovement();
  pc.StopMovement();  // a second stop keeps the kept speed
  EXPECT_FLOAT_EQ(pc.velocity, 0);
  EXPECT_FLOAT_EQ(pc.velocityMax, 0);
  EXPECT_FLOAT_EQ(pc.tempVelocity, 12);
  frames(2);
  const Vec3 heldAt = rocket->position();
  const float heading = rocket->localEulerAngles().z;
  seconds(1);
  EXPECT_LT(engine::distance(rocket->position(), heldAt), 1e-3f);
  EXPECT_EQ(rocket->localEulerAngles().z, heading) << "steering stopped";

  pc.ResumeMovement();
  EXPECT_FLOAT_EQ(pc.velocity, 12);
  EXPECT_FLOAT_EQ(pc.velocityMax, 12);
}

TEST_F(RocketTest, TurboWhileStoppedMovesForTwoSecondsThenStopsAgain) {
  startFlight();
  auto& pc = controller();
  pc.StopMovement();
  pc.UseTurbo();
  const Vec3 from = rocket->position();
  seconds(1.9);
  EXPECT_FLOAT_EQ(pc.velocity, 50);
  seconds(0.2);
  EXPECT_FLOAT_EQ(pc.velocity, 0);
  const Vec3 stoppedAt = rocket->position();
  EXPECT_NEAR(engine::distance(stoppedAt, from), 100, 2);
  seconds(0.5);
  EXPECT_LT(engine::distance(rocket->position(), stoppedAt), 1e-3f);
}

TEST_F(RocketTest, ZoneCountStartsAtZeroAfterARestartInsideAZone) {
  startFlight();
  FlightContext::of(engine).enterZone();  // the field's area inside two zones when the child restarts
  FlightContext::of(engine).enterZone();
  gm().RestartGame();
  frames(2);  // the load, then the new flight's first frame
  ASSERT_EQ(engine.activeSceneName(), "Space Scene");
  EXPECT_EQ(FlightContext::of(engine).test, 0) << "a stale count would keep the random field stopped";
  EXPECT_EQ(FlightContext::of(engine).leaveZone(), 0) << "never below 0";
  FlightContext::of(engine).enterZone();
  EXPECT_EQ(FlightContext::of(engine).test, 1);
}

// Obstacles are brought onto a rocket at rest (not stopped for a celebration), so each hit lands
// on a known frame.
class ObstacleTest : public RocketTest {
 protected:
  void SetUp() override {
    startFlight();
    controller().velocity = controller().velocityMax = 0;
    frames(1);
  }
  SceneObject& obstacle(const std::string& name, int id) {
    SceneObject& o = addContact(name, id, {1000, 1000, 0}, false);
    return o;
  }
  // Moves `o` onto the rocket and runs frames until the hit, then takes it out of the way.
  void hit(SceneObject& o) {
    const float before = gauge().fillAmount();
    // A rocket held still falls asleep, and a sleeping body meets nothing that is moved onto it.
    rocket->getComponent<engine::Rigidbody>()->wakeUp();
    o.setPosition(rocket->position());
    for (int i = 0; i < 5 && gauge().fillAmount() > before - 0.05f; ++i) frames(1);
    ASSERT_NEAR(gauge().fillAmount(), before - 0.1f, 0.01f) << o.name() << " was not hit";
    o.setPosition({-1000, -1000, 0});
  }
  static bool boxOn(SceneObject& o) { return o.getComponent<engine::BoxCollider>()->enabled(); }
};

TEST_F(ObstacleTest, NothingHitsARocketStoppedForACelebrationAMapOrABadge) {
  SceneObject& rock = obstacle("Rock", 0);
  controller().StopMovement();
  const float before = gauge().fillAmount();
  for (int i = 0; i < 3; ++i) {
    rocket->getComponent<engine::Rigidbody>()->wakeUp();
    rock.setPosition(rocket->position());
    seconds(2.5);
    rock.setPosition({1000, 1000, 0});
    frames(2);
  }
  EXPECT_GT(gauge().fillAmount(), before - 0.09f) << "only the radio range's slow drain";
  EXPECT_FALSE(controller().gotHit);
  EXPECT_FALSE(engine::tween::hasTween(*cameraRig)) << "no shake";
  // Flying again, the rocket meets rocks as before.
  controller().ResumeMovement();
  controller().velocity = controller().velocityMax = 0;
  hit(obstacle("NextRock", 0));
}

TEST_F(ObstacleTest, HitObstacleIsPassableForTwoSeconds) {
  SceneObject& rock = obstacle("Rock", 0);
  hit(rock);
  EXPECT_TRUE(controller().gotHit);
  EXPECT_FALSE(boxOn(rock));
  EXPECT_TRUE(engine::tween::hasTween(*cameraRig)) << "the camera shakes";
  seconds(1.9);
  EXPECT_FALSE(boxOn(rock));
  seconds(0.2);
  EXPECT_TRUE(boxOn(rock));
}

TEST_F(ObstacleTest, TwoObstaclesInARowEachCostOnceInTheirOwnWindow) {
  SceneObject& first = obstacle("First", 0);
  SceneObject& second = obstacle("Second", 0);
  hit(first);
  seconds(1);
  hit(second);
  EXPECT_FALSE(boxOn(first)) << "the first keeps its own window";
  EXPECT_FALSE(boxOn(second));
  seconds(1.1);
  EXPECT_TRUE(boxOn(first));
  EXPECT_FALSE(boxOn(second)) << "the second's window runs 2 s from its own hit";
  seconds(1.0);
  EXPECT_TRUE(boxOn(second));
}

// A flying rocket has a box and a circle: touching both must cost one hit, not a burst of them.
class TwoColliderObstacleTest : public ObstacleTest, public ::testing::WithParamInterface<int> {};

TEST_P(TwoColliderObstacleTest, CostsOneHitWhileItsWindowLasts) {
  const int id = GetParam();
  SceneObject& craft = addContact("FlyingRocket", id, {1000, 1000, 0}, false);
  auto& box = *craft.getComponent<engine::BoxCollider>();
  box.setSize({2.6f, 1.0f});
  auto& nose = craft.addComponent<engine::CircleCollider>();
  nose.setRadius(0.6f);
  nose.setOffset({1.1f, 0});
  frames(1);
  const float before = gauge().fillAmount();
  rocket->getComponent<engine::Rigidbody>()->wakeUp();
  craft.setPosition(rocket->position());  // both colliders overlap the rocket at once
  seconds(1.9);
  // The gauge also drains a little meanwhile; a second hit would take another 0.1.
  EXPECT_NEAR(gauge().fillAmount(), before - 0.1f, 0.03f) << "one obstacle, one hit";
  EXPECT_FALSE(box.enabled());
  EXPECT_FALSE(nose.enabled());
  craft.setPosition({-1000, -1000, 0});
  seconds(0.2);
  EXPECT_TRUE(box.enabled());
  if (id == 201) {
    EXPECT_FALSE(nose.enabled()) << "a flying rocket keeps its circle off";
  }
  // Out of its window, it counts again.
  const float later = gauge().fillAmount();
  rocket->getComponent<engine::Rigidbody>()->wakeUp();
  craft.setPosition(rocket->position());
  frames(3);
  EXPECT_NEAR(gauge().fillAmount(), later - 0.1f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Ids, TwoColliderObstacleTest, ::testing::Values(0, 201),
                         [](const auto& info) { return "Id" + std::to_string(info.param); });

TEST_F(ObstacleTest, ObstacleOfKind201LosesItsCircleTooAndGetsOnlyOneBack) {
  SceneObject& ring = addContact("Ring", 201, {1000, 1000, 0}, false);
  engine.destroy(*ring.getComponent<engine::BoxCollider>());
  auto& shell = ring.addComponent<engine::CapsuleCollider>();
  shell.setSize({2, 3});
  auto& halo = ring.addComponent<engine::CircleCollider>();
  halo.setRadius(4);
  halo.setTrigger(true);
  frames(1);
  hit(ring);
  EXPECT_FALSE(shell.enabled());
  EXPECT_FALSE(halo.enabled());
  seconds(2.1);
  EXPECT_TRUE(halo.enabled());
  EXPECT_FALSE(shell.enabled());
}

TEST_F(ObstacleTest, ObjectsOfOtherKindsAreNotObstacles) {
  SceneObject& wall = addContact("Wall", 5, rocket->position(), false);
  SceneObject& plain = engine.createObject("Plain");
  plain.setPosition(rocket->position());
  plain.addComponent<engine::BoxCollider>();
  const float before = gauge().fillAmount();
  frames(3);
  EXPECT_NEAR(gauge().fillAmount(), before, 1e-3f);
  EXPECT_TRUE(boxOn(wall));
  EXPECT_FALSE(controller().gotHit);
}

}  // namespace
}  // namespace flight_test
