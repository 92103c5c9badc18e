// The loading panel's fill bar.
#include <gtest/gtest.h>

#include "engine/media.h"
#include "engine/tween.h"
#include "game/scenes/child_layout.h"
#include "game/scenes/loading_script.h"
#include "tests/game/scenes/scene_flow_fixture.h"

namespace scenes_test {
namespace {

// Builds an inactive panel holding a frame, a fill sprite and a particle effect, then activates it
// and follows the fill as it widens. The panel starts inactive so that the timing counts from the
// later setActive(true). The fill is sampled at about one second, when neither the effect nor the
// frame's tween may have started, and again just after two seconds, when both must be running. The
// completion effect is looked up by child index, so Sparkles has to be created after Frame.
TEST_F(SceneFlowTest, FillBarReachesItsFullWidthInTwoSecondsThenStartsItsEffects) {
  scene("Scene", [](engine::Engine& e) {
    auto& panel = e.createObject("Panel");
    panel.setActive(false);
    auto& script = panel.addComponent<LoadingScript>();
    auto& frame = e.createObject("Frame", &panel);
    auto& pop = frame.addComponent<engine::TweenEvent>();
    pop.kind = engine::TweenKind::Scale;
    pop.axes = {.x = 1.2f, .y = 1.2f};
    auto& effect = e.createObject("Sparkles", &panel).addComponent<engine::ParticleEffect>();
    effect.playOnAwake = false;
    auto& fill = e.createObject("Fill", &frame);
    fill.addComponent<engine::SpriteRenderer>().setSize({0.1f, 0.4f});
    script.fillObject = &fill;
  });
  ASSERT_TRUE(game.startWithScene("Scene"));
  game.runFrame(kFrame);
  SceneObject* panel = game.activeScene()->root(0);
  panel->setActive(true);
  auto* fill = panel->findChild("Frame/Fill")->getComponent<engine::SpriteRenderer>();
  auto* effect = panel->child(LoadingPanelChild::CompletionEffect)->getComponent<engine::ParticleEffect>();
  SceneObject* frame = panel->findChild("Frame");

  game.runFor(1.0);
  EXPECT_GT(fill->size().x, 0.5f * LoadingScript::kFullWidth) << "ease-out: most of the way at half time";
  EXPECT_LT(fill->size().x, LoadingScript::kFullWidth);
  EXPECT_FLOAT_EQ(fill->size().y, 0.4f) << "the height stays";
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_FALSE(engine::tween::hasTween(*frame));

  // Together with the first second this makes 2.05 s, just past the two-second fill.
  game.runFor(1.05);
  EXPECT_FLOAT_EQ(fill->size().x, LoadingScript::kFullWidth);
  // The fill starts 0.1 wide around x = 0, so its left end is at 0 - 0.1 / 2 = -0.05. Widening
  // must move the centre by half the added width, or this end would drift.
  EXPECT_NEAR(fill->object().localPosition().x - fill->size().x / 2, -0.05f, 1e-4f) << "grown from its left end";
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_TRUE(engine::tween::hasTween(*frame)) << "the frame's completion tween plays";
}

}  // namespace
}  // namespace scenes_test
