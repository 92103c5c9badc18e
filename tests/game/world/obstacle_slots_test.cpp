// Object slots filled from pools by contact and by distance, the timed launcher and slot building.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/core/flight_context.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "tests/game/world/world_fixture.h"
#include "game/world/check_object_in_view.h"
#include "game/world/object_type.h"
#include "game/world/obstacle_activater.h"
#include "game/world/obstacle_spawner.h"
#include "game/world/random_movement.h"
#include "game/world/tetstt.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Slots are objects with a type, and the type is the index of the pool that fills them. The
// activater moves a random pool child onto a slot, switches it on and lists it in activeObjects;
// clearing switches it off, hands it back to its pool and drops it from the list. Filling is
// triggered by direct calls, by a trigger area riding on the rocket, or by a repeated distance
// check that also controls a slot's swing. The launcher instead cycles its own pool in order along
// a line, and a builder turns named markers into typed slots.
class ObstacleSlotsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SceneObject& area = engine.createObject("obstacle area", rocket);
    activater = &area.addComponent<ObstacleActivater>();
    // Type 0 draws from three rocks and type 1 from a single fuel object, which lets a test run a
    // pool dry with one pull.
    activater->objectsParent = {&pool("pool0", "rock", 3), &pool("pool1", "fuel", 1)};
    FlightContext::of(engine).obstacleActivater = activater;
  }

  SceneObject& slot(int type, Vec3 at = {}) {
    SceneObject& s = engine.createObject("slot");
    s.addComponent<ObjectType>(type);
    s.setPosition(at);
    // The slot is turned so that a zero local angle on a placed object proves it follows the
    // slot's rotation.
    s.setEulerAngles({0, 0, 30});
    return s;
  }

  // Type must be 0 or 1 here, because the index is not checked.
  SceneObject& poolOf(int type) { return *activater->objectsParent[static_cast<size_t>(type)].get(); }

  ObstacleActivater* activater = nullptr;
};

// Three rocks over 3000 pulls should give about 1000 each. The spread of such a count is about 26,
// so a margin of 120 leaves chance little room to fail the test.
TEST_F(ObstacleSlotsTest, PullPlacesAnyPoolObjectAtTheSlotOriginWithEqualChance) {
  SceneObject& s = slot(0, {4, 5, 0});
  std::map<std::string, int> picks;
  for (int i = 0; i < 3000; ++i) {
    activater->PullObject(s);
    ASSERT_EQ(s.childCount(), 1);
    SceneObject* placed = s.child(0);
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_EQ(placed->localPosition(), Vec3{});
    EXPECT_EQ(placed->localEulerAngles(), Vec3{});
    ASSERT_EQ(activater->activeObjects.size(), 1u);
    EXPECT_EQ(activater->activeObjects[0].get(), placed);
    ++picks[placed->name()];
    // Returning the rock each round keeps all three in the pool for the next draw; without it the
    // pool would be empty after three pulls.
    activater->ClearSingleActiveObject(s);
    EXPECT_EQ(placed->parent(), &poolOf(0));
    EXPECT_FALSE(placed->activeSelf());
    EXPECT_TRUE(activater->activeObjects.empty());
  }
  ASSERT_EQ(picks.size(), 3u);
  for (const auto& [name, count] : picks) EXPECT_NEAR(count, 1000, 120) << name;
}

// A slot is cleared when it holds exactly one object. With none or two the call changes neither
// the children nor the active list.
TEST_F(ObstacleSlotsTest, ClearingLeavesEmptyOrCrowdedSlotsAlone) {
  SceneObject& empty = slot(0);
  activater->ClearSingleActiveObject(empty);
  EXPECT_EQ(poolOf(0).childCount(), 3);

  SceneObject& crowded = slot(0);
  activater->PullObject(crowded);
  activater->PullObject(crowded);  // pulled twice: holds two
  ASSERT_EQ(crowded.childCount(), 2);
  activater->ClearSingleActiveObject(crowded);
  EXPECT_EQ(crowded.childCount(), 2);
  EXPECT_EQ(activater->activeObjects.size(), 2u);

  // An empty pool or a type without a pool leaves the slot empty.
  SceneObject& fuelSlot = slot(1);
  activater->PullObject(fuelSlot);
  SceneObject& second = slot(1);
  activater->PullObject(second);
  EXPECT_EQ(second.childCount(), 0);
  // There are two pools, so type 7 lies past the end of the list and must be ignored.
  SceneObject& unknown = slot(7);
  activater->PullObject(unknown);
  EXPECT_EQ(unknown.childCount(), 0);
}

// Clearing walks the active list from its front and stops at an object that no longer sits in a
// slot, so everything behind it stays placed and active.
TEST_F(ObstacleSlotsTest, ClearAllStopsAtAHeadThatLeftItsSlot) {
  SceneObject& a = slot(0);
  SceneObject& b = slot(1);
  activater->PullObject(a);
  activater->PullObject(b);
  SceneObject* first = a.child(0);
  SceneObject* second = b.child(0);
  activater->ClearAllActiveObjects();
  EXPECT_TRUE(activater->activeObjects.empty());
  EXPECT_EQ(second->parent(), &poolOf(1));

  activater->PullObject(a);
  activater->PullObject(b);
  // Fetched again because the pull is random and may have placed a different rock this time.
  first = a.child(0);
  second = b.child(0);
  first->setParent(nullptr);  // no longer in a slot: it blocks the head of the list
  activater->ClearAllActiveObjects();
  ASSERT_EQ(activater->activeObjects.size(), 2u);
  EXPECT_EQ(activater->activeObjects[0].get(), first);
  EXPECT_EQ(second->parent(), &b);
  EXPECT_TRUE(second->activeSelf());

  // A destroyed head is forgotten, so the rest goes home.
  engine.destroy(*first);
  // Lets the destruction finish before the list is walked again.
  frames(1);
  activater->ClearAllActiveObjects();
  EXPECT_TRUE(activater->activeObjects.empty());
  EXPECT_EQ(second->parent(), &poolOf(1));
}

// The area is a child of the rocket, so moving the rocket carries it over the slot and away. Its
// radius of 2 is far less than the 20 units between the stops, so it touches one of them at a
// time.
TEST_F(ObstacleSlotsTest, TriggerAreaFillsSlotsItTouchesAndEmptiesThemWhenItLeaves) {
  rocket->addComponent<engine::Rigidbody>();
  auto& area = activater->object().addComponent<engine::CircleCollider>();
  area.setTrigger(true);
  area.setRadius(2);
  rocket->setPosition({-20, 0, 0});
  SceneObject& s = slot(0);
  s.addComponent<engine::BoxCollider>().setTrigger(true);
  // Has a collider but no type, so contact with it must not place anything.
  SceneObject& marker = engine.createObject("no slot");
  marker.addComponent<engine::BoxCollider>();
  marker.setPosition({20, 0, 0});
  frames(2);
  EXPECT_EQ(s.childCount(), 0);

  rocket->setPosition({0, 0, 0});
  frames(2);
  ASSERT_EQ(s.childCount(), 1);
  SceneObject* placed = s.child(0);
  EXPECT_TRUE(placed->activeInHierarchy());

  rocket->setPosition({20, 0, 0});  // over something that is not a slot
  frames(2);
  EXPECT_EQ(placed->parent(), &poolOf(0));
  EXPECT_FALSE(placed->activeSelf());
  EXPECT_TRUE(activater->activeObjects.empty());
  EXPECT_EQ(marker.childCount(), 0);
}

class CheckObjectInViewTest : public ObstacleSlotsTest {
 protected:
  void SetUp() override {
    ObstacleSlotsTest::SetUp();
    planetSlot = &slot(0, {0, 0, 0});
    check = &planetSlot->addComponent<CheckObjectInView>();
    check->StartInvoke();
  }
  // Measures from the slot's current position, since a swinging slot has moved. Seven frames,
  // about 0.12 s, give the repeated check time to run; a running swing shifts the slot a little
  // during that wait.
  void rocketAt(float x) {
    rocket->setPosition({planetSlot->position().x + x, planetSlot->position().y, 0});
    frames(7);
  }
  RandomMovement& addMovement() {
    auto& movement = planetSlot->addComponent<RandomMovement>();
    movement.direction = "x";
    movement.maxDistance = 3;
    movement.time = 1;
    return movement;
  }
  SceneObject* planetSlot = nullptr;
  CheckObjectInView* check = nullptr;
};

// Both limits are strict: below 70 fills, above 70 empties, and exactly 70 keeps the present
// state. That is why the same distance finds the slot empty at first and filled later.
TEST_F(CheckObjectInViewTest, SlotFillsInsideSeventyEmptiesBeyondAndStaysAtExactlySeventy) {
  rocketAt(70);
  EXPECT_FALSE(check->inView);
  EXPECT_EQ(planetSlot->childCount(), 0);

  rocketAt(69.9f);
  EXPECT_TRUE(check->inView);
  ASSERT_EQ(planetSlot->childCount(), 1);

  rocketAt(70);  // neither fills again nor empties
  EXPECT_TRUE(check->inView);
  EXPECT_EQ(planetSlot->childCount(), 1);
  EXPECT_EQ(activater->activeObjects.size(), 1u);

  rocketAt(70.01f);
  EXPECT_FALSE(check->inView);
  EXPECT_EQ(planetSlot->childCount(), 0);
  EXPECT_TRUE(activater->activeObjects.empty());

  // The rocket is now on the other side, still within range. Stopping the check must itself empty
  // the slot and reset inView, not merely end further checks.
  rocketAt(-3);
  check->StopInvoke();
  EXPECT_FALSE(check->inView);
  EXPECT_EQ(planetSlot->childCount(), 0);
  rocketAt(5);
  EXPECT_EQ(planetSlot->childCount(), 0);  // no longer checked
}

// Leaving the range pauses the swing and keeps its tween, while stopping the check removes the
// tween and leaves the slot where it is.
TEST_F(CheckObjectInViewTest, SwingStartsOncePausesAwayResumesNearAndEndsWithTheCheck) {
  RandomMovement& movement = addMovement();
  rocketAt(100);
  EXPECT_FALSE(engine::tween::hasTween(*planetSlot));  // no swing before the rocket came near

  rocketAt(10);
  ASSERT_TRUE(engine::tween::hasTween(*planetSlot));
  const int side = movement.x;
  rocketAt(100);
  const Vec3 heldAt = planetSlot->position();
  // The swing ran for some frames before the rocket left, so the slot must be held away from its
  // origin.
  EXPECT_NE(heldAt, Vec3{});
  frames(30);
  EXPECT_EQ(planetSlot->position(), heldAt);  // paused where it was

  rocketAt(10);
  EXPECT_NE(planetSlot->position(), heldAt);  // resumed, not started afresh
  EXPECT_EQ(movement.x, side);
  const float start = 0, turn = side == 0 ? -3.0f : 3.0f;
  const float x = planetSlot->position().x;
  // A positive product means the slot is on the same side of its start as the turning point. Only
  // about 14 of the 60 frames of the outward leg have run, so it cannot be back yet.
  EXPECT_TRUE((x - start) * (turn - start) > 0) << x;

  check->StopInvoke();
  EXPECT_FALSE(engine::tween::hasTween(*planetSlot));
  const Vec3 stoppedAt = planetSlot->position();
  frames(30);
  EXPECT_EQ(planetSlot->position(), stoppedAt);
}

// A spawner under group/launchers, its pool under group/child 1/child 0, its end 60 units away.
class ObstacleSpawnerTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SceneObject& group = engine.createObject("group");
    SceneObject& launchers = engine.createObject("launchers", &group);
    // Must be created after the launchers, because the spawner's pool is looked for under the
    // group's second child.
    SceneObject& holder = engine.createObject("holder", &group);
    pool("pool", "meteor", 3, &holder);
    spawnerObject = &engine.createObject("spawner", &launchers);
    spawnerObject->setPosition({10, 0, 0});
    spawnerObject->setEulerAngles({0, 0, 45});
    // Placed in world coordinates after the spawner was moved and turned, so the end lies straight
    // above it despite the 45 degree angle.
    engine.createObject("end", spawnerObject).setPosition({10, 60, 0});
    spawner = &spawnerObject->addComponent<ObstacleSpawner>();
  }
  SceneObject* spawnerObject = nullptr;
  ObstacleSpawner* spawner = nullptr;
};

TEST_F(ObstacleSpawnerTest, LaunchesTheFrontOfThePoolAndCompletedFlightsRejoinAtTheBack) {
  frames(1);
  ASSERT_NE(spawner->obstacles.get(), nullptr);
  EXPECT_EQ(spawner->obstacles->name(), "pool");
  EXPECT_TRUE(spawner->spawnObstacle);
  EXPECT_GE(spawner->timerCap, 3);
  EXPECT_LE(spawner->timerCap, 8);

  SceneObject& pool = *spawner->obstacles;
  // Kept aside because launched meteors leave the pool, which changes its child order.
  const std::vector<SceneObject*> meteors = {pool.child(0), pool.child(1), pool.child(2)};
  std::map<SceneObject*, bool> wasFlying;
  std::vector<std::string> launched;
  std::vector<double> launchTimes;
  int maxInFlight = 0;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    frames(1);
    int inFlight = 0;
    for (SceneObject* m : meteors) {
      const bool flying = m->parent() != &pool;
      // Counts a launch just on the frame where a meteor goes from pooled to flying, not on every
      // frame of its flight.
      if (flying && !wasFlying[m]) {
        launched.push_back(m->name());
        launchTimes.push_back(engine.time().time());
        EXPECT_EQ(m->parent(), nullptr);
        EXPECT_TRUE(m->activeSelf());
        EXPECT_NEAR(m->eulerAngles().z, 45, 1e-4);
      }
      wasFlying[m] = flying;
      inFlight += flying ? 1 : 0;
    }
    maxInFlight = std::max(maxInFlight, inFlight);
  }
  ASSERT_GE(launched.size(), 4u);
  // Flights take 4 s and launches come every 3 to 5 s: the pool turns round in order.
  const std::vector<std::string> order = {"meteor0", "meteor1", "meteor2", "meteor0"};
  // If launches come at 0, 3, 6 and 9 s, meteor0 is back at 4 s and meteor1 at 7 s, so meteor0 is
  // again at the front for the fourth launch.
  EXPECT_EQ(std::vector<std::string>(launched.begin(), launched.begin() + 4), order);
  EXPECT_GE(launchTimes[0], 3);
  // The first wait may last up to 8 s, later ones up to 5 s. The extra 0.05 s allows three frames
  // of delay.
  EXPECT_LE(launchTimes[0], 8 + 0.05);
  for (size_t i = 1; i < launchTimes.size(); ++i) {
    EXPECT_GE(launchTimes[i] - launchTimes[i - 1], 3);
    EXPECT_LE(launchTimes[i] - launchTimes[i - 1], 5 + 0.05);
  }
  EXPECT_GE(maxInFlight, 1);
  for (int i = 0; i < pool.childCount(); ++i) EXPECT_FALSE(pool.child(i)->activeSelf());
}

TEST_F(ObstacleSpawnerTest, ObstacleFliesTheLineAndLandsInactiveAtItsEnd) {
  frames(1);
  // Makes the launch due at once, so the flight can be timed from the next frame.
  spawner->timer = spawner->timerCap;
  frames(1);
  SceneObject* meteor = engine.find("meteor0");
  ASSERT_NE(meteor, nullptr);
  EXPECT_EQ(meteor->parent(), nullptr);
  frames(120);  // 2 s at 15 units per second
  EXPECT_NEAR(meteor->position().x, 10, 1e-3);
  EXPECT_NEAR(meteor->position().y, 30, 0.3);
  // Together with the first 120 this makes 245 frames, just past the 240 that 60 units at 15 per
  // second take.
  frames(125);
  EXPECT_EQ(meteor->parent(), spawner->obstacles.get());
  EXPECT_FALSE(meteor->activeSelf());
  EXPECT_NEAR(meteor->position().y, 60, 1e-3);  // keeps where it landed
}

// Each marker's name decides the type of the slot built for it: "o" gives 5, "n" gives 1 and "x"
// gives 3. The template's type is replaced on the copies while the template keeps its own.
TEST_F(WorldTest, TetsttTurnsMarkersIntoSlots) {
  SceneObject& templateSlot = engine.createObject("template");
  templateSlot.addComponent<ObjectType>(3);
  SceneObject& layout = engine.createObject("layout");
  const struct {
    const char* name;
    Vec3 at;
    float angle;
    int type;
  } markers[] = {{"o", {1, 2, 0}, 10, 5}, {"n", {-3, 4, 0}, 20, 1}, {"x", {5, -6, 0}, 30, 3}};
  for (const auto& m : markers) {
    SceneObject& marker = engine.createObject(m.name, &layout);
    marker.setLocalPosition(m.at);
    marker.setLocalEulerAngles({0, 0, m.angle});
  }
  auto& builder = layout.addComponent<Tetstt>();
  builder.s = true;
  builder.slot = &templateSlot;
  frames(1);
  EXPECT_FALSE(builder.s);
  ASSERT_EQ(layout.childCount(), 6);
  for (int i = 0; i < 3; ++i) {
    // The markers stay in place and the copies are appended in the same order, so the copy of
    // marker 0 is child 3.
    SceneObject* copy = layout.child(3 + i);
    SCOPED_TRACE(markers[i].name);
    EXPECT_EQ(copy->name(), "object slot");
    EXPECT_EQ(copy->localPosition(), markers[i].at);
    EXPECT_EQ(copy->localEulerAngles(), (Vec3{0, 0, markers[i].angle}));
    ASSERT_NE(copy->getComponent<ObjectType>(), nullptr);
    EXPECT_EQ(copy->getComponent<ObjectType>()->type, markers[i].type);
  }
  EXPECT_EQ(templateSlot.getComponent<ObjectType>()->type, 3);

  SceneObject& idle = engine.createObject("idle");
  engine.createObject("o", &idle);
  // Only the template is set here, so the frame must add no copy beside the single marker.
  idle.addComponent<Tetstt>().slot = &templateSlot;
  frames(1);
  EXPECT_EQ(idle.childCount(), 1);
}

}  // namespace
