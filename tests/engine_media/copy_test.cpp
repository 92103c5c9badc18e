// Copied objects take the media settings of the original but none of its playback.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/media.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

TEST(MediaCopy, CopyKeepsSettingsAndStartsItsOwnPlayback) {
  Engine engine;
  auto& original = engine.createObject("coin");
  auto& sound = original.addComponent<AudioSource>();
  sound.setClip(std::make_shared<AudioClip>(AudioClip{"ding", 2, {}}));
  sound.setVolume(0.4f);
  sound.play();
  auto& sparks = original.addComponent<ParticleEffect>();
  // Keeps the copy's particles from starting by themselves, so that a copy found playing would
  // have taken that over from the original.
  sparks.playOnAwake = false;
  sparks.emissionRate = 30;
  sparks.play();
  auto set = std::make_shared<AnimationSet>();
  set->states = {{"Idle", {}, ""}, {"Spin", {}, ""}};
  set->triggers = {{"spin", "Spin"}};
  auto& animator = original.addComponent<AnimationController>(set);
  animator.setTrigger("spin");
  // Long enough for the trigger to be taken and for the sound to get 0.5 seconds into its 2, so
  // the original has playback that a copy could wrongly inherit.
  engine.runFor(0.5);

  auto& copy = engine.instantiate(original);
  auto* copiedSound = copy.getComponent<AudioSource>();
  auto* copiedSparks = copy.getComponent<ParticleEffect>();
  auto* copiedAnimator = copy.getComponent<AnimationController>();
  // Stops the test here if a component was not copied, since the lines below follow these
  // pointers.
  ASSERT_TRUE(copiedSound && copiedSparks && copiedAnimator);
  EXPECT_FALSE(copiedSound->isPlaying());
  EXPECT_FLOAT_EQ(copiedSound->volume(), 0.4f);
  // The same clip object is shared, not duplicated.
  EXPECT_EQ(copiedSound->clip(), sound.clip());
  EXPECT_FALSE(copiedSparks->isPlaying());
  EXPECT_TRUE(copiedSparks->particles().empty());
  EXPECT_EQ(copiedSparks->emissionRate, 30);
  EXPECT_EQ(copiedAnimator->currentState(), "Idle");
  EXPECT_TRUE(copiedAnimator->triggerHistory().empty());

  // The copy's source plays on its own: the system advances it separately.
  copiedSound->play();
  // The original reaches 0.5 + 1.8 = 2.3 seconds and has ended, while the copy is at 1.8 of 2 and
  // still sounds.
  engine.runFor(1.8);
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_TRUE(copiedSound->isPlaying());
  EXPECT_TRUE(sparks.isPlaying());
}

}  // namespace
