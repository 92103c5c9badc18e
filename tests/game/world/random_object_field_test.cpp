// The random object field: spawn choice, placement rules, recycling and the star field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/flight_context.h"
#include "engine/tween.h"
#include "tests/game/world/world_fixture.h"
#include "game/world/random_object_generater.h"
#include "game/world/random_obstacle.h"
#include "game/world/star.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Each test builds three pools of inactive children under one parent, then lets a generator take
// objects from them around the rocket, which the base fixture registers as the player. Tests steer
// it by writing its timer, seeding the engine's random source and flipping the shared
// spawnRandomObject switch, then run fixed frames. A placed object is recognised by having lost
// its parent, so rememberPoolObjects must run before the spawn that out or leftPool looks for.
class RandomObjectFieldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    pools = &engine.createObject("pools");
    coins = &pool("coins", "coin", 3, pools);
    obstacles = &pool("obstacles", "obstacle", 2, pools);
    rockets = &pool("rockets", "flyer", 2, pools);
    generator = &engine.createObject("generator").addComponent<RandomObjectGenerater>();
    generator->coins = coins;
    generator->obstacles = obstacles;
    generator->rockets = rockets;
    generator->starsMax = 0;
    // This radius serves more than stars: coins and flying rockets also start 20 units from the
    // rocket.
    generator->starDistance = 20;
    generator->timeCap = 0.5f;
  }

  /// Runs the frame in which the interval is up, with the choice drawing `r`.
  void spawnWithDraw(int r) {
    generator->timer = generator->timeCap;
    // Seeded right before the frame, so that the kind choice is the first number drawn; any draw
    // in between would shift the script.
    engine.random().seed(seedWhoseFirstDrawIs(0, 101, r));
    frames(1);
  }

  /// Objects that left a pool: active and at the top level.
  std::vector<SceneObject*> out(const SceneObject& container) {
    std::vector<SceneObject*> found;
    // A missing parent alone is not enough: parentObject says where the object will return, which
    // tells the kinds apart.
    for (SceneObject* o : placed)
      if (!o->parent() && o->getComponent<RandomObstacle>() &&
          o->getComponent<RandomObstacle>()->parentObject.get() == &container)
        found.push_back(o);
    return found;
  }

  /// The remembered pool object now at the top level, or null.
  SceneObject* leftPool() {
    for (SceneObject* o : placed)
      if (!o->parent()) return o;
    return nullptr;
  }

  void rememberPoolObjects() {
    // Dropping the old list forgets objects placed by earlier draws, so a test that calls this
    // before each draw counts only the newest one.
    placed.clear();
    for (SceneObject* c : {coins, obstacles, rockets})
      for (int i = 0; i < c->childCount(); ++i) placed.push_back(c->child(i));
  }

  SceneObject* pools = nullptr;
  SceneObject* coins = nullptr;
  SceneObject* obstacles = nullptr;
  SceneObject* rockets = nullptr;
  RandomObjectGenerater* generator = nullptr;
  std::vector<SceneObject*> placed;
};

// Draws run from 0 to 100, so 55 values give a coin, 25 a flying rocket and 21 an obstacle; the
// cases sit on both sides of each border.
TEST(RandomObjectKindTest, DrawsSplitAt55And80) {
  const struct {
    int r;
    RandomObjectKind kind;
  } cases[] = {{0, RandomObjectKind::Coin},          {54, RandomObjectKind::Coin},
               {55, RandomObjectKind::FlyingRocket}, {79, RandomObjectKind::FlyingRocket},
               {80, RandomObjectKind::Obstacle},     {100, RandomObjectKind::Obstacle}};
  for (const auto& c : cases) EXPECT_EQ(RandomObjectGenerater::kindForDraw(c.r), c.kind) << "r = " << c.r;
}

TEST_F(RandomObjectFieldTest, EachDrawPlacesItsKind) {
  const struct {
    int r;
    int coinsOut, obstaclesOut, flyersOut;
  } cases[] = {{54, 1, 0, 0}, {55, 0, 0, 1}, {79, 0, 0, 1}, {80, 0, 1, 0}};
  frames(1);  // the generator starts
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    rememberPoolObjects();
    const Vec3 before = generator->prevVector;
    spawnWithDraw(c.r);
    // Flyers are looked up under pools, not rockets, because that is the home their parentObject
    // names.
    const auto coinsOut = out(*coins), obstaclesOut = out(*obstacles), flyersOut = out(*pools);
    ASSERT_EQ(static_cast<int>(coinsOut.size()), c.coinsOut);
    ASSERT_EQ(static_cast<int>(obstaclesOut.size()), c.obstaclesOut);
    ASSERT_EQ(static_cast<int>(flyersOut.size()), c.flyersOut);
    // The timer restarts from zero in the very frame that spawns.
    EXPECT_FLOAT_EQ(generator->timer, 0);
    for (SceneObject* o : coinsOut) {
      EXPECT_EQ(o->name(), "coin0");  // always the front of the pool
      EXPECT_TRUE(o->activeSelf());
      EXPECT_EQ(generator->prevVector, o->position());
      EXPECT_NEAR(engine::distance(o->position(), rocket->position()), 20, 1e-4);
    }
    for (SceneObject* o : obstaclesOut) {
      const float angle = o->eulerAngles().z;
      // Equal to its own floor means the random turn is a whole number of degrees.
      EXPECT_EQ(angle, std::floor(angle));
      EXPECT_GE(angle, 0);
      EXPECT_LT(angle, 360);
      EXPECT_TRUE(o->activeSelf());
    }
    for (SceneObject* o : flyersOut) {
      // Flying rockets leave the spacing rule alone and move by their own tween.
      EXPECT_EQ(generator->prevVector, before);
      EXPECT_TRUE(o->activeSelf());
      EXPECT_TRUE(engine::tween::hasTween(*o));
    }
  }
}

TEST_F(RandomObjectFieldTest, CoinsComeInPoolOrderSpacedApartNearTheGenerator) {
  // Detaching child 0 moves the next one into its place, so the same call twice empties a pool of
  // two. Only coins can then be placed, and the snapshot taken afterwards leaves these loose
  // objects out.
  obstacles->child(0)->setParent(nullptr);
  obstacles->child(0)->setParent(nullptr);
  rockets->child(0)->setParent(nullptr);
  rockets->child(0)->setParent(nullptr);
  rememberPoolObjects();
  frames(1);
  std::vector<SceneObject*> order;
  // 600 frames are about 10 seconds, some 20 intervals of 0.5, which leaves room for intervals
  // that place no coin.
  for (int i = 0; i < 600 && order.size() < 3; ++i) {
    frames(1);
    // With one coin recorded the limit is 3 - 1 = 2, so a count of 1 reveals the second coin.
    if (coins->childCount() < 3 - static_cast<int>(order.size())) {
      for (SceneObject* o : placed)
        if (!o->parent() && std::find(order.begin(), order.end(), o) == order.end()) order.push_back(o);
    }
  }
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0]->name(), "coin0");
  EXPECT_EQ(order[1]->name(), "coin1");
  EXPECT_EQ(order[2]->name(), "coin2");
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_LT(engine::distance(order[i]->position(), generator->object().position()), 50);
    if (i > 0) {
      EXPECT_GT(engine::distance(order[i]->position().xy(), order[i - 1]->position().xy()), 5);
    }
  }
}

TEST_F(RandomObjectFieldTest, SwitchedOffSpawningFreezesTheTimer) {
  frames(1);
  // Switched off only after the first frame, because the generator's start can turn the switch on,
  // as the star test checks.
  FlightContext::of(engine).spawnRandomObject = false;
  generator->timer = 0.3f;
  frames(60);
  EXPECT_FLOAT_EQ(generator->timer, 0.3f);
  EXPECT_EQ(coins->childCount(), 3);
  FlightContext::of(engine).spawnRandomObject = true;
  frames(1);
  // The count resumes from 0.3 to about 0.3167; the pause neither resets it nor adds the time that
  // passed.
  EXPECT_NEAR(generator->timer, 0.3f + 1.0f / 60, 1e-5);
}

TEST_F(RandomObjectFieldTest, PlacedObjectGoesHomeOnlyBeyond100Units) {
  frames(1);
  rememberPoolObjects();
  spawnWithDraw(0);
  SceneObject* coin = leftPool();
  ASSERT_NE(coin, nullptr);
  // With no further spawns the pool keeps two coins, so the returning one must land at index 2.
  FlightContext::of(engine).spawnRandomObject = false;

  coin->setActive(false);  // collected: its check keeps running while it is off
  coin->setPosition({5, 7, 0});
  // Exactly 105 - 5 = 100 units away, which still counts as near; the later 105.01 is just beyond.
  rocket->setPosition({105, 7, 0});
  frames(12);
  EXPECT_EQ(coin->parent(), nullptr);
  ASSERT_NE(coin->getComponent<RandomObstacle>(), nullptr);

  rocket->setPosition({105.01f, 7, 0});
  frames(7);
  EXPECT_EQ(coin->parent(), coins);
  EXPECT_EQ(coins->child(2), coin);  // back at the end of the pool
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(coin->getComponent<RandomObstacle>(), nullptr);
}

TEST_F(RandomObjectFieldTest, FlyingRocketHeadsForItsTargetAndLeavesThePoolWhenRecycled) {
  frames(1);
  rememberPoolObjects();
  const uint64_t seed = seedWhoseFirstDrawIs(0, 101, 60);
  engine::Random replay(seed);  // choice, pick, start on the circle, then the target
  replay.range(0, 101);
  // The range matches the two rockets in the pool; it and the discarded circle point are drawn
  // only to bring the replay to the target's draw.
  replay.range(0, 2);
  replay.insideUnitCircle();
  const Vec3 target = Vec3(rocket->position().xy() + replay.insideUnitCircle() * 20, 0);
  spawnWithDraw(60);
  ASSERT_EQ(rockets->childCount(), 1);
  SceneObject* flyer = leftPool();
  ASSERT_NE(flyer, nullptr);
  FlightContext::of(engine).spawnRandomObject = false;
  const Vec3 start = flyer->position();
  EXPECT_NEAR(engine::distance(start, rocket->position()), 20, 1e-4);
  const Vec3 toTarget = (target - start).normalized();
  EXPECT_NEAR(flyer->right().x, toTarget.x, 1e-4);  // its x axis points at the target
  EXPECT_NEAR(flyer->right().y, toTarget.y, 1e-4);

  const double flight = engine::distance(start, target) / 2;  // 2 units per second
  // The extra 0.1 second lets the tween finish before the position is compared.
  engine.runFor(flight + 0.1);
  EXPECT_NEAR(flyer->position().x, target.x, 1e-3);
  EXPECT_NEAR(flyer->position().y, target.y, 1e-3);

  rocket->setPosition(flyer->position() + Vec3{150, 0, 0});
  frames(7);
  // It returns to the parent of its pool, so rockets stays one short after the flight.
  EXPECT_EQ(flyer->parent(), pools);
  EXPECT_FALSE(flyer->activeSelf());
}

TEST_F(RandomObjectFieldTest, SpawnIsSkippedWhenNoPointFitsNearTheGenerator) {
  // Points 20 units from the rocket at the origin are at least 480 from here, so none is near
  // enough.
  generator->object().setPosition({500, 0, 0});
  frames(1);
  spawnWithDraw(0);
  EXPECT_EQ(coins->childCount(), 3);
  EXPECT_EQ(coins->child(0)->getComponent<RandomObstacle>(), nullptr);
  // A failed placement still uses up the interval, so the next try waits for a full one.
  EXPECT_FLOAT_EQ(generator->timer, 0);
}

TEST_F(RandomObjectFieldTest, StarsAreMadeOnceAndRelocatedOntoTheCircle) {
  SceneObject& starTemplate = engine.createObject("star");
  starTemplate.addComponent<Star>();
  generator->starTemplate = &starTemplate;
  generator->starsMax = 5;
  // Off before the first frame, so finding it on afterwards shows that the generator set it.
  FlightContext::of(engine).spawnRandomObject = false;
  rocket->setPosition({3, 4, 0});
  frames(1);
  ASSERT_EQ(generator->stars.size(), 5u);
  EXPECT_TRUE(FlightContext::of(engine).spawnRandomObject);
  for (const auto& ref : generator->stars) {
    SceneObject* star = ref.get();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->parent(), nullptr);
    EXPECT_EQ(star->getComponent<Star>()->rog.get(), generator);
    // New stars fill the disc, so their distance is at most 20, while relocated ones must lie on
    // its edge.
    EXPECT_LE(engine::distance(star->position(), rocket->position()), 20 + 1e-4);
  }
  FlightContext::of(engine).spawnRandomObject = false;
  // The rocket jumps about 300 units, leaving every star at least 280 behind; they follow even
  // with spawning off.
  rocket->setPosition({300, -40, 0});
  frames(7);
  for (const auto& ref : generator->stars)
    EXPECT_NEAR(engine::distance(ref->position(), rocket->position()), 20, 1e-3);
}

}  // namespace
