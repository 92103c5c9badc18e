// The splash: its logo animation and the change to the menu after 2.3 s.
#include <gtest/gtest.h>

#include "engine/media.h"
#include "game/scenes/splash.h"
#include "tests/game/scenes/scene_flow_fixture.h"

namespace scenes_test {
namespace {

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

TEST_F(SceneFlowTest, SplashGoesToTheSecondSceneWhateverItsName) {
  scene(scenes::kSplash, [](engine::Engine& e) { e.createObject("Splash").addComponent<Splash>(); });
  scene("Title");
  ASSERT_TRUE(game.startWithScene(scenes::kSplash));
  game.runFor(2.4);
  EXPECT_EQ(game.activeSceneName(), "Title");
}

}  // namespace
}  // namespace scenes_test
