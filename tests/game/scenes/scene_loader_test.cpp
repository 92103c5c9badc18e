// Scene changes through the loading overlay: the panel's time on screen, changes without an
// overlay, one change at a time, a loader under its own canvas, and the launch carry-over.
#include <gtest/gtest.h>

#include "engine/media.h"
#include "engine/ui.h"
#include "game/scenes/scene_loader.h"
#include "tests/game/scenes/scene_flow_fixture.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_singleton.h"

namespace scenes_test {
namespace {

// Drives SceneLoader from a starting scene to a destination and checks when the change happens and
// what goes along with it. The first tests use almost empty scenes, with and without an overlay,
// and step frames until the active scene's name changes. The carry-over tests build a small
// workshop with a tagged spaceship and follow that object into the ramp scene. Both fixtures run
// one frame after starting, before a test calls loadScene.
class LoaderTest : public SceneFlowTest {
 protected:
  // "From" with an overlay and a loader, started; "To" empty.
  void startFromAndTo() {
    scene("From", [](engine::Engine& e) {
      overlay(e);
      loader(e);
    });
    scene("To");
    ASSERT_TRUE(game.startWithScene("From"));
    game.runFrame(kFrame);
  }
};

TEST_F(LoaderTest, LoadingPanelShowsAtLeastTwoSecondsBeforeTheDestination) {
  startFromAndTo();
  firstLoader().loadScene("To");
  game.runFrame(kFrame);
  ASSERT_NE(panel(), nullptr);
  ASSERT_TRUE(panel()->activeSelf());
  // Taken one frame after the call, once the panel is known to be active, so the measured time is
  // the panel's time on screen and not the time since the tap.
  const double shownAt = game.time().time();
  ASSERT_TRUE(runUntilScene("To"));
  EXPECT_GE(game.time().time() - shownAt, SceneLoader::kPanelSeconds);
  // runUntilScene looks at the name once per frame, so the margin of 0.2 s also covers that
  // rounding.
  EXPECT_LT(game.time().time() - shownAt, SceneLoader::kPanelSeconds + 0.2) << "and not much longer";
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(SceneFlowTest, WithoutAnOverlayTheChangeStillHappensAFewFramesLater) {
  scene("From", [](engine::Engine& e) { loader(e); });
  scene("To");
  ASSERT_TRUE(game.startWithScene("From"));
  game.runFrame(kFrame);
  firstLoader().loadScene("To");
  // Six frames is the limit; the loop ends as soon as the scene is no longer From. A wait like the
  // panel's would keep the loader in From and fail the check.
  for (int i = 0; i < 6 && game.activeSceneName() == "From"; ++i) game.runFrame(kFrame);
  EXPECT_EQ(game.activeSceneName(), "To");
}

TEST_F(SceneFlowTest, LoaderUnderTheCanvasItHidesStillCompletesItsChange) {
  scene("From", [](engine::Engine& e) {
    overlay(e);
    auto& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    // The loader is a child of the very canvas it is told to hide, so hiding the canvas also makes
    // the loader's own object inactive in the hierarchy.
    loader(e, &canvas).canvas = &canvas;
  });
  scene("To");
  ASSERT_TRUE(game.startWithScene("From"));
  game.runFrame(kFrame);
  firstLoader().loadScene("To");
  EXPECT_EQ(game.find("Canvas"), nullptr) << "hidden at once";
  // The change has to go on although the object carrying the loader is already hidden; work that
  // depended on that object staying active would stop here.
  EXPECT_TRUE(runUntilScene("To", 4));
}

TEST_F(LoaderTest, AnUnknownDestinationLeavesTheSceneUsableForTheNextChange) {
  startFromAndTo();
  firstLoader().loadScene("Nowhere");
  // Three seconds is longer than the panel's time, so the failed change has had its full course
  // before the state is checked. A change still marked as under way would block the next
  // loadScene.
  game.runFor(3);
  EXPECT_EQ(game.activeSceneName(), "From");
  EXPECT_FALSE(SceneLoader::changeUnderWay(game));
  firstLoader().loadScene("To");
  EXPECT_TRUE(runUntilScene("To", 4));
}

// The workshop as the carry-over sees it: the chooser object with its turntable point,
// the spaceship on show under that point, and the chosen exhaust colour.
class CarryOverTest : public SceneFlowTest {
 protected:
  // The turntable point is moved and turned, and the ship has its own offset under it, so its
  // world position and rotation both start away from zero. Only a real reset at launch can give
  // the zeros the launch test expects.
  void SetUp() override {
    scene(scenes::kSpaceBuilder, [this](engine::Engine& e) {
      overlay(e);
      loader(e);
      auto& customization = e.createObject(scenes::kSpaceshipCustomization);
      auto& point = e.createObject("CurrentPoint", &customization);
      point.setPosition({4, -2, 0});
      point.setLocalEulerAngles({0, 0, -90});
      customization.addComponent<SpaceshipBodyController>().currentPoint = &point;
      customization.addComponent<SpaceshipFireController>().selectedColor = "#3366FFFF";
      if (withSpaceship) {
        auto& ship = e.createObject("Spaceship1", &point);
        ship.setTag(scenes::kSpaceshipTag);
        ship.setLocalPosition({1, 1, 0});
      }
    });
    scene(scenes::kMenu);
    scene(scenes::kRamp);
  }
  void start() {
    ASSERT_TRUE(game.startWithScene(scenes::kSpaceBuilder));
    game.runFrame(kFrame);
  }
  // The scene's build function reads this through the captured fixture when the scene is built, so
  // a test has to change it before start(); afterwards it has no effect.
  bool withSpaceship = true;
};

TEST_F(CarryOverTest, LaunchLeavesExactlyOneSpaceshipAtTheOriginThatSurvivesTheLoad) {
  start();
  firstLoader().loadScene(scenes::kRamp);
  // Read straight after the call, while the workshop is still the active scene; its loader must
  // already hold the chosen colour.
  EXPECT_EQ(firstLoader().carriedColor(), "#3366FFFF");
  ASSERT_TRUE(runUntilScene(scenes::kRamp));
  game.runFrame(kFrame);
  const auto ships = game.findAllWithTag(scenes::kSpaceshipTag);
  // The ramp scene registered here is empty, so the one ship found must be the carried one. It
  // also has to be a root object, because a parent from the workshop would go away with that
  // scene.
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_EQ(ships[0]->parent(), nullptr);
  EXPECT_EQ(ships[0]->position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(ships[0]->eulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_NE(ships[0]->getComponent<SpaceshipSingleton>(), nullptr);
  EXPECT_EQ(log.count("Dont Destroy"), 1);
  EXPECT_EQ(log.count("OnSceneLoaded: Ramp"), 1);
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(CarryOverTest, DoubleTapOnPlayLaunchesOnce) {
  start();
  firstLoader().loadScene(scenes::kRamp);
  // Three repeats hit three different moments: the same frame, one frame later, and about a second
  // into the panel's time. None may start a second change.
  firstLoader().loadScene(scenes::kRamp);  // two fingers in one frame
  game.runFrame(kFrame);
  firstLoader().loadScene(scenes::kRamp);  // the second tap of a double tap
  game.runFor(1.0);
  firstLoader().loadScene(scenes::kRamp);  // and an impatient third
  ASSERT_TRUE(runUntilScene(scenes::kRamp));
  // Gives a wrongly queued second change time to show itself. Such a launch would find no ship on
  // the turntable and, as in the test without a spaceship, lead to the menu.
  game.runFor(3.0);
  EXPECT_EQ(game.activeSceneName(), scenes::kRamp) << "not sent on to the menu";
  EXPECT_EQ(game.findAllWithTag(scenes::kSpaceshipTag).size(), 1u);
  EXPECT_EQ(log.count("Dont Destroy"), 1);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  EXPECT_FALSE(SceneLoader::changeUnderWay(game));
}

TEST_F(CarryOverTest, WithNoSpaceshipOnShowTheLaunchGoesToTheMenu) {
  // Set before start(), because the ship is created or left out while the scene is being built.
  withSpaceship = false;
  start();
  firstLoader().loadScene(scenes::kRamp);
  ASSERT_TRUE(runUntilScene(scenes::kMenu));
  EXPECT_EQ(log.count("Dont Destroy"), 0);
}

}  // namespace
}  // namespace scenes_test
