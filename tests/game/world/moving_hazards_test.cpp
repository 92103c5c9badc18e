// Attracters, back-and-forth movers, spinners and the rings' turning directions.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/flight/player_controller.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "tests/game/world/world_fixture.h"
#include "game/world/earth_obstacle_manager.h"
#include "game/world/object_attracter.h"
#include "game/world/random_movement.h"
#include "game/world/rotate360.h"
#include "game/world/venus_obstacle_manager.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Each hazard component is set up on a small scene, then driven by direct calls or by running
// frames, and judged by the force, position, angle or animation set it leaves behind. The pull
// tests put the rocket's body collider on the rocket itself and a second, outer collider on its
// child, so they can tell which of the two starts and ends an attraction. The magnet stands at x
// 10 and the rocket at x 13, a distance of 3. The ring test predicts random choices by replaying a
// copy of the engine's generator.
class ObjectAttracterTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    body = &rocket->addComponent<engine::Rigidbody>();
    bodyCollider = &rocket->addComponent<engine::CircleCollider>();
    rocket->addComponent<PlayerController>();
    SceneObject& outer = engine.createObject("outer area", rocket);
    outerArea = &outer.addComponent<engine::CircleCollider>();
    SceneObject& magnet = engine.createObject("magnet");
    magnet.setPosition({10, 2, 0});
    attracter = &magnet.addComponent<ObjectAttracter>();
    magnetArea = &magnet.addComponent<engine::CircleCollider>();
    rocket->setPosition({13, 2, 0});
  }
  engine::Rigidbody* body = nullptr;
  engine::Collider* bodyCollider = nullptr;
  engine::Collider* outerArea = nullptr;
  engine::Collider* magnetArea = nullptr;
  ObjectAttracter* attracter = nullptr;
};

// Entering and leaving use different colliders: the child's outer area starts the pull, yet the
// target becomes the rocket rather than the child. Afterwards neither the outer area nor the
// magnet's own collider may end it; the rocket's body collider does.
TEST_F(ObjectAttracterTest, OuterAreaStartsThePullAndTheBodyLeavingEndsIt) {
  attracter->onTriggerEnter(*bodyCollider);  // the rocket's own body does not start it
  EXPECT_FALSE(attracter->attractedTo);
  attracter->onTriggerEnter(*outerArea);
  EXPECT_EQ(attracter->attractedTo.get(), rocket);
  EXPECT_TRUE(log.has("outer area"));

  attracter->onTriggerExit(*outerArea);  // the outer area leaving keeps it
  EXPECT_EQ(attracter->attractedTo.get(), rocket);
  attracter->onTriggerExit(*magnetArea);
  EXPECT_EQ(attracter->attractedTo.get(), rocket);
  attracter->onTriggerExit(*bodyCollider);
  EXPECT_FALSE(attracter->attractedTo);
}

// With the rocket 3 units to the right, a force of -15 on x means 5 per unit of distance, pointing
// left to the magnet.
TEST_F(ObjectAttracterTest, PullIsStrengthTimesDistanceTowardsTheAttracter) {
  engine.runFrame(0.02);  // settle: one physics step, no pull yet
  attracter->attractedTo = rocket;
  // Set again after the settling step so that the distance is exactly 3 when the pull is worked
  // out.
  rocket->setPosition({13, 2, 0});
  engine.runFrame(0.02);  // the step runs before the frame hook adds the pull
  EXPECT_NEAR(body->pendingForce().x, -15, 1e-4);
  EXPECT_NEAR(body->pendingForce().y, 0, 1e-4);

}

TEST_F(ObjectAttracterTest, NoBodyOrAGoneBodyGetsNoPull) {
  SceneObject& drifting = engine.createObject("drifting");
  attracter->attractedTo = &drifting;
  frames(2);  // nothing to push
  // The target is destroyed while still attracted; the reference must then read as empty instead
  // of pointing at a dead object.
  engine.destroy(drifting);
  frames(2);
  EXPECT_FALSE(attracter->attractedTo);
}

TEST_F(WorldTest, RandomMovementSwingsToEitherSideAndBack) {
  std::set<int> sides;
  // The side is picked at random, so several runs are needed before the set can hold both 0 and 1.
  for (int run = 0; run < 8; ++run) {
    SceneObject& mover = engine.createObject("mover");
    mover.setPosition({10, 5, 0});
    auto& movement = mover.addComponent<RandomMovement>();
    movement.direction = "x";
    movement.maxDistance = 4;
    movement.time = 2;
    movement.StartMovement();
    // With a start of 10 and a distance of 4, the turning point is 6 or 14. Sixty frames are one
    // second, half of the 2 s leg, so the first check expects 8 or 12.
    const float turn = movement.x == 0 ? 6.0f : 14.0f;
    sides.insert(movement.x);
    frames(60);
    EXPECT_NEAR(mover.position().x, (10 + turn) / 2, 0.1);
    frames(60);
    EXPECT_NEAR(mover.position().x, turn, 1e-3);
    frames(120);
    EXPECT_NEAR(mover.position().x, 10, 1e-3);
    EXPECT_FLOAT_EQ(mover.position().y, 5);
    engine.destroy(mover);
  }
  EXPECT_EQ(sides, (std::set<int>{0, 1}));

  SceneObject& vertical = engine.createObject("vertical");
  auto& up = vertical.addComponent<RandomMovement>();
  up.direction = "y";
  up.maxDistance = 2;
  up.time = 1;
  up.StartMovement();
  frames(60);
  EXPECT_NEAR(vertical.position().y, up.x == 0 ? -2 : 2, 1e-3);
  EXPECT_FLOAT_EQ(vertical.position().x, 0);
}

TEST_F(WorldTest, Rotate360SpinsThroughPausesAndReEnablingDoesNotSpeedItUp) {
  SceneObject& spinner = engine.createObject("spinner");
  auto& spin = spinner.addComponent<Rotate360>();
  engine.time().setTimeScale(0);
  frames(75);  // 1.25 s of real time
  // Compares angles round the circle: 359.8 against 0 differs by 359.8, which becomes 0.2 and
  // passes.
  const auto angleNear = [](float a, float expected) {
    const float d = std::fmod(std::fabs(a - expected), 360.0f);
    return std::min(d, 360.0f - d) < 0.5f;
  };
  EXPECT_TRUE(angleNear(spinner.eulerAngles().z, 90)) << spinner.eulerAngles().z;
  // A second spin stacked on the first would double the turn and end 180 degrees on instead of 90.
  spin.setEnabled(false);
  spin.setEnabled(true);
  const float from = spinner.eulerAngles().z;
  frames(75);
  EXPECT_TRUE(angleNear(spinner.eulerAngles().z, from + 90)) << spinner.eulerAngles().z;
  engine.time().setTimeScale(1);
}

TEST_F(WorldTest, RingManagersHandOutDirectionsEarthLeavesThemOffVenusStartsThem) {
  auto clockwise = std::make_shared<engine::AnimationSet>();
  clockwise->name = "clockwise";
  auto counter = std::make_shared<engine::AnimationSet>();
  counter->name = "counterclockwise";

  SceneObject& earth = engine.createObject("earth rings");
  SceneObject& venus = engine.createObject("venus rings");
  for (SceneObject* planet : {&earth, &venus}) {
    for (int i = 0; i < 6; ++i) {
      SceneObject& ring = engine.createObject("ring", planet);
      if (i == 2) continue;  // a plain child without a controller
      ring.addComponent<engine::AnimationController>().setEnabled(false);
    }
  }
  auto& earthManager = earth.addComponent<EarthObstacleManager>();
  earthManager.clockwise = clockwise;
  earthManager.counterclockwise = counter;
  auto& venusManager = venus.addComponent<VenusObstacleManager>();
  venusManager.clockwise = clockwise;
  venusManager.counterclockwise = counter;

  // Replay the draws: Earth draws for every child, Venus only for children with a controller.
  engine::Random replay = engine.random();
  // The copy must be taken before the frame in which the managers draw, and Earth's draws come
  // first because its manager was added first. Drawing from the copy leaves the engine's own
  // generator untouched.
  std::vector<int> earthDraws, venusDraws;
  for (int i = 0; i < 6; ++i) earthDraws.push_back(replay.range(0, 2));
  for (int i = 0; i < 5; ++i) venusDraws.push_back(replay.range(0, 2));
  frames(1);

  // Venus needs its own index, since the plain child uses up no Venus draw: ring 3 reads
  // earthDraws[3] but venusDraws[2].
  size_t v = 0;
  for (int i = 0; i < 6; ++i) {
    auto* e = earth.child(i)->getComponent<engine::AnimationController>();
    auto* w = venus.child(i)->getComponent<engine::AnimationController>();
    if (i == 2) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    EXPECT_EQ(e->animationSet(), earthDraws[static_cast<size_t>(i)] == 1 ? clockwise : counter);
    EXPECT_FALSE(e->enabled());
    EXPECT_EQ(w->animationSet(), venusDraws[v++] == 1 ? clockwise : counter);
    EXPECT_TRUE(w->enabled());
  }
}

}  // namespace
