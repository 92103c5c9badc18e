// Animation controllers: triggers switch states, clips move, turn, scale and tint the object.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::LogCapture;

namespace {

// Allows a thousandth per component, absolute, for values that come out of interpolation and float
// sums.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
  EXPECT_NEAR(a.z, b.z, 1e-3);
}

// The guide: idles, grows on "grow", jumps once on "jump" and lands back in "Idle".
std::shared_ptr<AnimationSet> guideSet() {
  // The third value of a state names the one that follows when its clip ends. It is empty for Idle
  // and Grow, which therefore stay until something else switches them.
  auto set = std::make_shared<AnimationSet>();
  set->name = "guide";
  set->defaultState = "Idle";
  AnimationState idle{"Idle", {}, ""};
  AnimationState grow{"Grow", {}, ""};
  grow.clip.scale = {{0, {1, 1, 1}}, {1, {2, 2, 1}}};
  grow.clip.loop = false;
  AnimationState jump{"Jump", {}, "Idle"};
  jump.clip.position = {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}};
  jump.clip.loop = false;
  set->states = {idle, grow, jump};
  // Maps a trigger's name to a state's name. The two differ in case here, so a mix-up of them
  // would show.
  set->triggers = {{"grow", "Grow"}, {"jump", "Jump"}};
  return set;
}

// Member order matters: the engine must exist before the guide and the controller are made from
// it, and the log comes first so that it also covers the engine's construction.
class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest()
      : guide(engine.createObject("guide")), animator(guide.addComponent<AnimationController>(guideSet())) {}
  LogCapture log;
  Engine engine;
  SceneObject& guide;
  AnimationController& animator;
};

TEST_F(AnimationTest, TriggerEntersItsStateAndTheClipScalesTheObject) {
  EXPECT_EQ(animator.currentState(), "Idle");
  animator.setTrigger("grow");
  EXPECT_EQ(animator.currentState(), "Idle");  // taken at the next update
  engine.runFrame(kFrame);
  EXPECT_EQ(animator.currentState(), "Grow");
  // Together with the frame above this makes half a second, halfway between scale 1 and 2. The
  // scale grows by 1 per second, so the margin of 0.02 allows for 0.02 seconds.
  engine.runFor(0.5 - kFrame);
  EXPECT_NEAR(guide.localScale().x, 1.5, 0.02);
  engine.runFor(1.0);
  expectNear(guide.localScale(), {2, 2, 1});  // a clip that does not loop holds its last keys
  EXPECT_EQ(animator.triggerHistory(), std::vector<std::string>{"grow"});
}

TEST_F(AnimationTest, ClipThatEndsHandsOverToItsNextState) {
  animator.setTrigger("jump");
  engine.runFor(0.25);
  EXPECT_EQ(animator.currentState(), "Jump");
  // The clip rises 1 unit in 0.5 seconds, so at 0.25 seconds it is halfway up.
  EXPECT_NEAR(guide.localPosition().y, 0.5, 0.05);
  engine.runFor(0.5);
  EXPECT_EQ(animator.currentState(), "Idle");
  // Idle has no position keys, so nothing brings the object down again: it keeps the height of the
  // jump's last key.
  EXPECT_NEAR(guide.localPosition().y, 1.0, 1e-4);
}

TEST_F(AnimationTest, DisabledControllerKeepsItsTriggersAndStandsStill) {
  animator.setEnabled(false);
  animator.setTrigger("grow");
  animator.setTrigger("grow");
  engine.runFor(1.0);
  EXPECT_EQ(animator.currentState(), "Idle");
  // Setting a trigger that is already waiting does not queue it twice, while the history below
  // counts both calls.
  EXPECT_EQ(animator.pendingTriggers(), std::vector<std::string>{"grow"});
  expectNear(guide.localScale(), {1, 1, 1});
  animator.setEnabled(true);
  engine.runFrame(kFrame);
  EXPECT_EQ(animator.currentState(), "Grow");
  EXPECT_EQ(animator.triggerHistory().size(), 2u);
}

TEST_F(AnimationTest, UnknownTriggerIsLoggedAndChangesNothing) {
  animator.setTrigger("Splash");
  engine.runFrame(kFrame);
  EXPECT_EQ(animator.currentState(), "Idle");
  // A trigger without a state is used up by the update, not kept for a later set.
  EXPECT_TRUE(animator.pendingTriggers().empty());
  EXPECT_TRUE(log.hasPart("\"Splash\""));
  EXPECT_FALSE(animator.play("Nowhere"));
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimationTest, NewSetDropsPendingTriggersAndStartsItsDefaultState) {
  auto spin = std::make_shared<AnimationSet>();
  // No default state is named, so the first state in the list is the one to start in.
  spin->states = {{"Turn", {}, ""}};
  animator.setTrigger("grow");
  animator.setAnimationSet(spin);
  // The new set's state is entered at once, before a frame has run.
  EXPECT_EQ(animator.currentState(), "Turn");
  EXPECT_TRUE(animator.pendingTriggers().empty());
  engine.runFrame(kFrame);
  EXPECT_EQ(animator.currentState(), "Turn");
}

TEST_F(AnimationTest, ColourKeysTintTheSprite) {
  // Added after the controller, so the controller can't rely on having found a sprite when it was
  // made.
  auto& sprite = guide.addComponent<SpriteRenderer>();
  auto fade = std::make_shared<AnimationSet>();
  AnimationState state{"Fade", {}, ""};
  state.clip.color = {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0}}};
  fade->states = {state};
  animator.setAnimationSet(fade);
  engine.runFor(0.5);
  // Green runs from 1 to 0 over one second and is at 0.5 halfway. Red is 1 in both keys and must
  // not move.
  EXPECT_NEAR(sprite.color().g, 0.5, 0.02);
  EXPECT_NEAR(sprite.color().r, 1.0, 1e-4);
}

// The expected values are whole placements, not offsets. The object starts at (2, 1, 0), turned by
// 10 degrees, at scale 1.
struct MotionCase {
  ProceduralMotion motion;
  float amplitude;
  Vec3 position, rotation, scale;  // expected after a quarter second at 1 cycle per second
};

TEST_F(AnimationTest, ProceduralMotionsAddToThePlacementAndLeaveWithTheirState) {
  // A quarter of a cycle is the peak of a sine, so the full amplitude is added: Bob gives 1 + 0.5
  // = 1.5 and Wave 10 + 15 = 25. Spin goes on turning instead: a quarter of -90 is -22.5, and 10 -
  // 22.5 = -12.5.
  const MotionCase cases[] = {
      {ProceduralMotion::Bob, 0.5f, {2, 1.5f, 0}, {0, 0, 10}, {1, 1, 1}},
      {ProceduralMotion::Wave, 15, {2, 1, 0}, {0, 0, 25}, {1, 1, 1}},
      {ProceduralMotion::Talk, 0.25f, {2, 1, 0}, {0, 0, 10}, {1, 1.25f, 1}},
      {ProceduralMotion::Pulse, 0.5f, {2, 1, 0}, {0, 0, 10}, {1.5f, 1.5f, 1}},
      {ProceduralMotion::Spin, -90, {2, 1, 0}, {0, 0, -12.5f}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.motion));
    auto& o = engine.createObject("ring");
    o.setLocalPosition({2, 1, 0});
    o.setLocalEulerAngles({0, 0, 10});
    auto set = std::make_shared<AnimationSet>();
    AnimationState moving{"Move", {}, ""};
    moving.clip.motion = c.motion;
    moving.clip.amplitude = c.amplitude;
    moving.clip.frequency = 1;
    set->states = {moving, {"Rest", {}, ""}};
    auto& a = o.addComponent<AnimationController>(set);
    // Called directly, so that exactly a quarter second passes instead of a number of frames.
    a.update(0.25f);
    expectNear(o.localPosition(), c.position);
    expectNear(o.localEulerAngles(), c.rotation);
    expectNear(o.localScale(), c.scale);

    // Something else moving the object meanwhile (a tween) is kept under the offset.
    o.setLocalPosition(o.localPosition() + Vec3{1, 0, 0});
    // Leaving the state takes back just the motion's own offset. For Bob, (3, 1.5, 0) becomes (3,
    // 1, 0), with the tween's step kept.
    a.play("Rest");
    expectNear(o.localPosition(), {3, 1, 0});
    expectNear(o.localEulerAngles(), {0, 0, 10});
    expectNear(o.localScale(), {1, 1, 1});
    engine.destroy(o);
  }
}

TEST_F(AnimationTest, FollowsTheTimeScaleUnlessToldOtherwise) {
  animator.setTrigger("grow");
  engine.time().setTimeScale(0);
  engine.runFor(0.5);
  expectNear(guide.localScale(), {1, 1, 1});
  animator.useUnscaledTime = true;
  engine.runFor(0.5);
  // Half a second of unscaled time gives half the growth, so the time spent at scale 0 has not
  // been counted.
  EXPECT_NEAR(guide.localScale().x, 1.5, 0.02);
}

}  // namespace
