// The launched spaceship outlives the scene loads and gets its exhaust colour back in the flight.

#include <gtest/gtest.h>

#include "game/flight/child_layout.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "tests/support/fixtures.h"
#include "game/workshop/spaceship_singleton.h"

namespace {

using engine::SceneObject;
using testing_support::kFrame;

// The colour the workshop leaves on the exhaust once the colour panel is gone.
const engine::Rgba kWorkshopFlame = *engine::Rgba::fromHex("#FF611AFF");

// The spaceship is held by an engine::Ref, which tests false once its object is destroyed, so the
// tests can ask whether the ship is still there after a scene load.
class CarryOverTest : public ::testing::Test {
 protected:
  testing_support::LogCapture log;
  engine::Engine game;
  engine::Ref<SceneObject> ship;

  // The scenes are registered with empty builders, so no load brings a spaceship of its own: one
  // found afterwards was carried over. The ship is made after the start and so belongs to
  // SpaceBuilder.
  void SetUp() override {
    for (const char* name : {"SpaceBuilder", "Ramp", "Space Scene", "Menu"}) game.registerScene(name, [](engine::Engine&) {});
    game.startWithScene("SpaceBuilder");
    makeShip();
  }
  // Builds just the exhaust and its two jets. The exhaust must stay the first child, because jet()
  // finds it by the SpaceshipChild::Exhaust index.
  void makeShip() {
    SceneObject& s = game.createObject("Spaceship2");
    s.setTag("Spaceship");
    SceneObject& exhaust = game.createObject("Exhaust", &s);
    for (int i = 0; i < 2; ++i)
      game.createObject("Jet", &exhaust).addComponent<engine::ParticleEffect>().setStartColor(kWorkshopFlame);
    ship = &s;
  }
  void load(const char* scene) {
    game.loadScene(scene);
    game.runFrame(kFrame);
  }
  engine::Rgba jet(int i) const {
    return ship->child(SpaceshipChild::Exhaust)->child(i)->getComponent<engine::ParticleEffect>()->startColor();
  }
};

TEST_F(CarryOverTest, TheLaunchedSpaceshipReachesTheFlightInItsColour) {
  game.prefs().setString("colorID", "#3366FFFF");
  ship->addComponent<SpaceshipSingleton>();
  EXPECT_TRUE(ship->persistent());
  load("Ramp");
  EXPECT_EQ(jet(0), kWorkshopFlame) << "only the flight recolours";
  load("Space Scene");
  ASSERT_TRUE(ship);
  for (int i : {ExhaustChild::Left, ExhaustChild::Right}) EXPECT_EQ(jet(i), *engine::Rgba::fromHex("#3366FFFF"));
  // One line for the one component, although two scenes were loaded after it was added.
  EXPECT_EQ(log.count("Dont Destroy"), 1);
  EXPECT_TRUE(log.has("OnSceneLoaded: Ramp"));
  EXPECT_TRUE(log.has("OnSceneLoaded: Space Scene"));
}

TEST_F(CarryOverTest, AColourThatDoesNotParseGivesTheDefaultFlame) {
  game.prefs().setString("colorID", "blue");
  ship->addComponent<SpaceshipSingleton>();
  // Black first, so the default flame found below was set by the load and is not simply left over
  // from makeShip().
  ship->child(SpaceshipChild::Exhaust)->child(0)->getComponent<engine::ParticleEffect>()->setStartColor({0, 0, 0, 1});
  load("Space Scene");
  EXPECT_EQ(jet(0), kWorkshopFlame);
  EXPECT_TRUE(log.hasPart("is not a colour"));
}

TEST_F(CarryOverTest, TheLaunchedSpaceshipGoesWhenTheWorkshopOrTheMenuOpensAgain) {
  for (const char* scene : {"SpaceBuilder", "Menu"}) {
    SCOPED_TRACE(scene);
    // Each round needs a fresh ship, since the round before ended with its ship destroyed. The one
    // from SetUp has no SpaceshipSingleton and goes with the first load.
    makeShip();
    ship->addComponent<SpaceshipSingleton>();
    load("Ramp");
    load("Space Scene");
    ASSERT_TRUE(ship);
    load(scene);
    game.runFrame(kFrame);  // gone at the end of the frame after the load
    EXPECT_FALSE(ship);
  }
}

// The counterpart of the launch tests: no SpaceshipSingleton is added, so nothing keeps the ship
// through the load.
TEST_F(CarryOverTest, ASpaceshipLeftInTheWorkshopGoesWithIt) {
  load("Ramp");
  EXPECT_FALSE(ship);
}

}  // namespace
