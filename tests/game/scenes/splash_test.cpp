// The splash: its logo animation and the change to the menu after 2.3 s.
#include <gtest/gtest.h>

#include "engine/media.h"
#include "game/scenes/splash.h"
#include "save/profiles.h"
#include "tests/support/fixtures.h"
#include "tests/game/scenes/scene_flow_fixture.h"

namespace scenes_test {
namespace {

// Runs the splash scene and checks which scene follows it. The first test looks at the logo's
// animation trigger after one frame, then steps to either side of the 2.3 s mark: 2.25 s must
// still show the splash and a further 0.1 s the menu. The second builds its own engine with stored
// children and checks whether the splash leads to the choice of player or straight to the menu.
TEST_F(SceneFlowTest, SplashAnimatesItsLogoThenShowsTheMenuAfterTwoPointThreeSeconds) {
  scene(scenes::kSplash, [](engine::Engine& e) {
    auto& logo = e.createObject("Splash");
    logo.addComponent<engine::AnimationController>();
    logo.addComponent<Splash>();
  });
  scene(scenes::kMenu);
  ASSERT_TRUE(game.startWithScene(scenes::kSplash));
  game.runFrame(kFrame);
  auto* animation = game.find("Splash")->getComponent<engine::AnimationController>();
  EXPECT_EQ(animation->triggerHistory(), std::vector<std::string>{"Splash"});

  game.runFor(2.25);
  EXPECT_EQ(game.activeSceneName(), scenes::kSplash);
  game.runFor(0.1);
  EXPECT_EQ(game.activeSceneName(), scenes::kMenu);
  EXPECT_TRUE(log.errors().empty());
}

TEST(SplashTest, SeveralChildrenChooseWhoPlaysUnlessTheRunWasToldAlready) {
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "chosen on the command line" : "not chosen yet");
    // Each pass has its own folder and engine, so a child added in the first pass is not there in
    // the second. The folder is declared before the engine and so outlives it.
    testing_support::TempDir dir;
    engine::Engine device(engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}});
    device.registerScene(scenes::kSplash, [](engine::Engine& e) { e.createObject("Splash").addComponent<Splash>(); });
    device.registerScene(scenes::kProfiles, [](engine::Engine&) {});
    device.registerScene(scenes::kMenu, [](engine::Engine&) {});
    auto& children = profiles::Profiles::of(device);
    ASSERT_TRUE(children.add(3));
    // Has to come before the scene starts, since the splash decides from this state where to go.
    if (chosen) children.enter(profiles::kFirstFolder);
    ASSERT_TRUE(device.startWithScene(scenes::kSplash));
    // Past the 2.3 s of the splash, so the next scene is already active.
    device.runFor(2.4);
    EXPECT_EQ(device.activeSceneName(), chosen ? scenes::kMenu : scenes::kProfiles);
  }
}

}  // namespace
}  // namespace scenes_test
