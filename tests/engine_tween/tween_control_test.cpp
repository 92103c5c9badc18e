// The per-object side of tweens: callbacks and their targets, replacement, pause and stop,
// the Tweener's life, and tween events configured as scene data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tween.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::kStep;
using tween_test::Probe;
using tween_test::TweenTest;

namespace {

// Checks what can end, hold or replace a running tween and which callbacks still fire afterwards.
// The tests request tweens on an object, step the fixture's engine a known number of 0.125 s
// frames, and read back the object, counters captured by reference and the Tweener component that
// holds the object's tweens. That component appears with the first request and goes once no tween
// is left, so hasTween serves as the end signal throughout. Later tests change tweens from inside
// callbacks, where the order of turns within one frame decides the result, and finally play them
// through TweenEvent components.
TEST_F(TweenTest, CallbacksOnADestroyedTargetAreSkippedWhileTheTweenRunsOn) {
  SceneObject& manager = engine.createObject("manager");
  Probe& probe = manager.addComponent<Probe>();
  int lambdaCalls = 0;
  // Both callbacks are tied to manager, the lambda directly and the probe as its component, while
  // the tween moves obj. Destroying manager therefore separates the life of the callbacks from the
  // life of the tween.
  tween::moveTo(obj, {.x = 1}, {.time = 0.5f, .onUpdate = {manager, [&] { ++lambdaCalls; }},
                                .onComplete = tween::call(probe, &Probe::onPass)});
  engine.runFrame(kStep);
  EXPECT_EQ(lambdaCalls, 1);
  engine.destroy(manager);
  engine.runFrame(kStep);
  EXPECT_EQ(lambdaCalls, 1) << "nothing is called for a target on its way out";
  run(0.5);
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(obj.position().x, 1.0f) << "the tween itself is not the target's";
}

TEST_F(TweenTest, BoundCallsAreSkippedOnceTheirComponentOrArgumentIsGone) {
  SceneObject& manager = engine.createObject("manager");
  Probe& probe = manager.addComponent<Probe>();
  SceneObject& element = engine.createObject("element");
  SceneObject& gone = engine.createObject("gone");

  tween::scaleTo(obj, {.x = 0}, {.time = 0.25f, .onComplete = tween::call(probe, &Probe::onElement, &element)});
  run(0.25);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.lastArg, &element) << "the argument is handed over";

  // The bound argument has a life of its own: gone is destroyed while the tween is still running,
  // so the completion has a live component but a dead argument.
  tween::scaleTo(obj, {.x = 1}, {.time = 0.25f, .onComplete = tween::call(probe, &Probe::onElement, &gone)});
  engine.destroy(gone);
  run(0.25);
  EXPECT_EQ(probe.calls, 1) << "a destroyed argument cancels the call";

  tween::scaleTo(obj, {.x = 0}, {.time = 0.25f, .onComplete = tween::call(probe, &Probe::onPass)});
  engine.destroy(probe);  // the component alone, its object stays
  run(0.25);
  // Only the scale is read here, because probe refers to a destroyed component by now. Reaching 0
  // shows that the tween finished without its callback.
  EXPECT_EQ(obj.localScale().x, 0.0f);
}

TEST_F(TweenTest, ANewTweenOfTheSameKindReplacesTheRunningOneSilently) {
  int slideOutDone = 0, slideInDone = 0;
  obj.setPosition({0, 0, 0});
  tween::moveTo(obj, {.x = -10}, {.time = 0.65f, .onComplete = {obj, [&] { ++slideOutDone; }}});
  run(0.25);
  tween::moveTo(obj, {.x = 5}, {.time = 0.5f, .ease = Ease::Linear, .onComplete = {obj, [&] { ++slideInDone; }}});
  // Two seconds outlast both durations, so a slide-out that was still alive would have had time to
  // complete and raise its counter.
  run(2);
  EXPECT_EQ(obj.position().x, 5.0f) << "the slide-in wins";
  EXPECT_EQ(slideOutDone, 0) << "the replaced slide-out never completes";
  EXPECT_EQ(slideInDone, 1);

  // Rotate-by, rotate-to and look-at all drive the rotation, so they replace one another;
  // other kinds run side by side.
  tween::rotateBy(obj, {.z = 360}, {.time = 5, .loop = TweenLoop::Restart});
  tween::scaleTo(obj, {.x = 2}, {.time = 0.5f});
  tween::rotateTo(obj, {.z = 30}, {.time = 0.5f});
  // The two are the scale and the rotate-to; the rotate-by was dropped when the rotate-to was
  // requested, before any frame ran.
  EXPECT_EQ(tween::tweener(obj)->count(), 2);
  EXPECT_FALSE(tween::tweener(obj)->has(TweenKind::RotateBy));
  run(0.5);
  EXPECT_EQ(obj.eulerAngles().z, 30.0f);
  EXPECT_EQ(obj.localScale().x, 2.0f);
  EXPECT_FALSE(tween::hasTween(obj)) << "the endless spin went with its replacement";
}

TEST_F(TweenTest, ValueTweensRunSideBySideUnlessTheyShareAName) {
  float coins = 0, bar = 0, size = 0;
  // These two share the object and the kind but have no name, so neither replaces the other; each
  // must still reach its own end value.
  tween::valueTo(obj, {.from = 0, .to = 10}, {.time = 0.5f, .onUpdate = {obj, [&](float v) { coins = v; }}});
  tween::valueTo(obj, {.from = 0, .to = 1}, {.time = 0.5f, .onUpdate = {obj, [&](float v) { bar = v; }}});
  tween::valueTo(obj, {.from = 15, .to = 40},
                 {.time = 0.5f, .onUpdate = {obj, [&](float v) { size = v; }}, .name = "cameraSize"});
  run(0.25);
  // Starting from the current size avoids a jump. Halfway through the first tween the default
  // curve gives 15 + 25 * 0.96875 = 39.21875, and the replacement heads back from there.
  tween::valueTo(obj, {.from = size, .to = 15},
                 {.time = 0.5f, .onUpdate = {obj, [&](float v) { size = v; }}, .name = "cameraSize"});
  run(0.5);
  EXPECT_EQ(coins, 10.0f);
  EXPECT_EQ(bar, 1.0f);
  EXPECT_EQ(size, 15.0f) << "the later camera-size tween replaced the earlier";
}

TEST_F(TweenTest, PausedTweensHoldAndGoOnWhereTheyStopped) {
  obj.setPosition({0, 0, 0});
  tween::moveTo(obj, {.x = 4}, {.time = 1, .ease = Ease::Linear});
  run(0.5);
  tween::pause(obj);
  run(3);
  // Half of the 4 units were covered before the pause, and the 3 s spent paused do not count.
  // After resuming, 0.25 s adds one unit and the next 0.25 s the last.
  EXPECT_NEAR(obj.position().x, 2.0f, 1e-5f);
  EXPECT_TRUE(tween::hasTween(obj)) << "a paused tween still counts";
  tween::resume(obj);
  run(0.25);
  EXPECT_NEAR(obj.position().x, 3.0f, 1e-5f);
  run(0.25);
  EXPECT_EQ(obj.position().x, 4.0f);
}

TEST_F(TweenTest, TheTweenerLivesExactlyAsLongAsTheObjectHasTweens) {
  EXPECT_FALSE(tween::hasTween(obj));
  tween::scaleTo(obj, {.x = 1.05f, .y = 1.05f}, {.time = 0.3f, .loop = TweenLoop::PingPong});
  EXPECT_TRUE(tween::hasTween(obj)) << "present from the request on";
  // Without a loop count the ping-pong has no end: 10 s is more than 33 passes of 0.3 s.
  run(10);
  EXPECT_TRUE(tween::hasTween(obj)) << "a looping tween keeps it";

  // Destroying the component, as the game does to end a pulse, stops the tween at once.
  engine.destroy(*tween::tweener(obj));
  // No frame has run since the destroy, so a component marked for destruction must already stop
  // counting as a tween holder.
  EXPECT_FALSE(tween::hasTween(obj));
  // Puts the scale at a known value, so that any further step of the pulse during the next second
  // would show.
  obj.setLocalScale({1, 1, 1});
  run(1);
  EXPECT_EQ(obj.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(obj.getComponent<Tweener>(), nullptr);

  tween::moveTo(obj, {.x = 1}, {.time = 0.25f});
  tween::stop(obj);
  EXPECT_FALSE(tween::hasTween(obj)) << "stopping every tween removes the component";

  tween::moveTo(obj, {.x = 1}, {.time = 0.25f});
  tween::remove(obj);
  EXPECT_FALSE(tween::hasTween(obj));
  run(1);
  // Checked after a second of frames, since the components destroyed by stop and remove leave the
  // system's registry as frames run, not necessarily within the call.
  EXPECT_EQ(engine.service<TweenSystem>().size(), 0u) << "the registry lets go of destroyed Tweeners";
}

TEST_F(TweenTest, StopByIdAndByNameLeaveTheOtherTweens) {
  const TweenId move = tween::moveTo(obj, {.x = 1}, {.time = 1});
  tween::scaleTo(obj, {.x = 2}, {.time = 1, .name = "pulse"});
  tween::rotateBy(obj, {.z = 90}, {.time = 1});
  // The result tells whether the id still named a running tween, which is why the same call gives
  // false the second time.
  EXPECT_TRUE(tween::stop(obj, move));
  EXPECT_FALSE(tween::stop(obj, move)) << "already ended";
  tween::stopByName(obj, "pulse");
  // ASSERT rather than EXPECT, because the next lines dereference the Tweener and must not run
  // without one.
  ASSERT_TRUE(tween::hasTween(obj));
  EXPECT_EQ(tween::tweener(obj)->count(), 1);
  EXPECT_TRUE(tween::tweener(obj)->has(TweenKind::RotateBy));
}

TEST_F(TweenTest, TweensOnAnInactiveObjectStandStill) {
  obj.setPosition({0, 0, 0});
  // Ignoring the time scale does not exempt a tween from standing still: even one on real time
  // holds at 1 unit while its object is inactive, then covers the remaining 3 units in 0.75 s.
  tween::moveTo(obj, {.x = 4}, {.time = 1, .ease = Ease::Linear, .ignoreTimeScale = true});
  run(0.25);
  obj.setActive(false);
  run(2);
  EXPECT_NEAR(obj.position().x, 1.0f, 1e-5f);
  EXPECT_TRUE(tween::hasTween(obj));
  obj.setActive(true);
  run(0.75);
  EXPECT_EQ(obj.position().x, 4.0f);

  // A tween asked for on an inactive object starts when the object is switched on.
  SceneObject& guide = engine.createObject("guide");
  guide.setActive(false);
  tween::moveTo(guide, {.x = 2}, {.time = 0.5f});
  // Twice the tween's duration passes while guide is off, yet none of it is used up: the full 0.5
  // s still lies ahead after activation.
  run(1);
  EXPECT_EQ(guide.position().x, 0.0f);
  guide.setActive(true);
  run(0.5);
  EXPECT_EQ(guide.position().x, 2.0f);
}

TEST_F(TweenTest, ACompletionCallbackMayStartTheNextTweenOnTheSameObject) {
  obj.setPosition({0, 0, 0});
  int legs = 0;
  // A std::function is needed so that the lambda can name itself. It captures next by reference,
  // so next has to outlive the tweens that call it.
  std::function<void()> next = [&] {
    ++legs;
    // The counter is raised first, so the first completion has legs at 1 and heads for x = 2, the
    // second heads for 3, and the third starts nothing.
    if (legs < 3) tween::moveTo(obj, {.x = static_cast<float>(legs + 1)}, {.time = 0.25f, .onComplete = {obj, next}});
  };
  tween::moveTo(obj, {.x = 1}, {.time = 0.25f, .onComplete = {obj, next}});
  run(0.25);
  EXPECT_EQ(legs, 1);
  EXPECT_EQ(obj.position().x, 1.0f) << "a tween asked for during a frame first moves in the next";
  EXPECT_TRUE(tween::hasTween(obj)) << "the next leg keeps the component";
  run(0.25);
  EXPECT_EQ(legs, 2);
  EXPECT_EQ(obj.position().x, 2.0f);
  run(0.25);
  EXPECT_EQ(legs, 3);
  EXPECT_EQ(obj.position().x, 3.0f);
  EXPECT_FALSE(tween::hasTween(obj));
}

TEST_F(TweenTest, CallsMayStartManyTweensOnTheirOwnObjectInTheMiddleOfItsPass) {
  // One tween's call grows the object's list of tweens while it runs: the call itself, the same
  // tween's completion, the tween after it and the new ones all go on as if nothing moved.
  constexpr int kStarted = 16;
  // The -1 marks a slot no tween has written; a new tween that ran too early would overwrite it
  // with a value from 0 to 1.
  std::vector<float> values(kStarted, -1);
  int updates = 0, completions = 0;
  const std::string label = "captured by value";
  std::string seen;
  // Lasting exactly one frame, this tween has its only update and its completion in the same pass.
  // The update therefore starts 16 value tweens once, and the completion has to be found after the
  // list has grown.
  const TweenId grower = tween::scaleTo(
      obj, {.x = 2},
      {.time = 0.125f, .onUpdate = {obj, [&, label] {
                         ++updates;
                         for (int i = 0; i < kStarted; ++i)
                           tween::valueTo(obj, {.from = 0, .to = 1},
                                          {.time = 0.25f, .ease = Ease::Linear,
                                           .onUpdate = {obj, [&values, i](float v) { values[i] = v; }}});
                         seen = label;  // read after the growth: the running call was not moved
                       }},
       .onComplete = {obj, [&] { ++completions; }}});
  tween::moveTo(obj, {.x = 3}, {.time = 0.125f});
  engine.runFrame(kStep);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(seen, label);
  EXPECT_EQ(completions, 1) << "the completion of the tween whose call grew the list";
  EXPECT_EQ(obj.localScale().x, 2.0f);
  EXPECT_EQ(obj.position().x, 3.0f) << "the tween after it advanced in the same pass";
  EXPECT_EQ(values, std::vector<float>(kStarted, -1)) << "new tweens wait for the next frame";
  ASSERT_TRUE(tween::hasTween(obj));
  // Both one-frame tweens are already off the list, leaving just the 16 value tweens. They are
  // unnamed, so they did not replace one another.
  EXPECT_EQ(tween::tweener(obj)->count(), kStarted);
  EXPECT_FALSE(tween::stop(obj, grower)) << "an ended tween's id stops none of the tweens after it";
  engine.runFrame(kStep);
  // One frame is 0.125 s of 0.25 s, so the linear tweens stand at exactly 0.5.
  EXPECT_EQ(values, std::vector<float>(kStarted, 0.5f));
  engine.runFrame(kStep);
  EXPECT_EQ(values, std::vector<float>(kStarted, 1.0f));
  EXPECT_FALSE(tween::hasTween(obj));
}

TEST_F(TweenTest, CallbacksMayStopOrDestroyWhatIsBeingTweened) {
  SceneObject& a = engine.createObject("a");
  SceneObject& b = engine.createObject("b");
  SceneObject& c = engine.createObject("c");
  int bUpdates = 0, cSecond = 0;
  // This completes in the second frame, and a takes its turn before b. The stop therefore lands
  // before b's second update, leaving bUpdates at 1.
  tween::moveTo(a, {.x = 1}, {.time = 0.25f, .onComplete = {a, [&] { tween::stop(b); engine.destroy(a); }}});
  tween::moveTo(b, {.x = 1}, {.time = 1, .onUpdate = {b, [&] { ++bUpdates; }}});
  // This stops c's tweens during the very first update. The move has already been applied by then,
  // so x is above 0, but the scale tween behind it never gets a turn.
  tween::moveTo(c, {.x = 1}, {.time = 1, .onUpdate = {c, [&] { tween::stop(c); }}});
  tween::scaleTo(c, {.x = 3}, {.time = 1, .onUpdate = {c, [&] { ++cSecond; }}});
  run(0.25);
  EXPECT_EQ(bUpdates, 1) << "b was stopped in the frame a completed, before its turn";
  EXPECT_FALSE(tween::hasTween(b));
  EXPECT_EQ(cSecond, 0) << "c's stop reached the tween after the one that asked for it";
  EXPECT_FALSE(tween::hasTween(c));
  EXPECT_GT(c.position().x, 0.0f);
  run(0.5);
  EXPECT_EQ(engine.find("a"), nullptr);
}

TEST_F(TweenTest, CopiedObjectsTakeTheirTweensAlong) {
  tween::moveTo(obj, {.x = 4}, {.time = 1, .ease = Ease::Linear});
  run(0.5);
  SceneObject& copy = engine.instantiate(obj);
  ASSERT_TRUE(tween::hasTween(copy));
  // The copy was taken at x = 2 with half of the second used. A tween that began anew on the copy
  // would only have reached 3 by now, so 4 proves the progress was copied too.
  run(0.5);
  EXPECT_EQ(obj.position().x, 4.0f);
  EXPECT_EQ(copy.position().x, 4.0f);
}

// The countdown display: a scene-configured event that calls its step once per pass.
class Countdown : public ComponentOf<Countdown> {
 public:
  int steps = 0;
  void setTimer() { ++steps; }
};

TEST_F(TweenTest, TweenEventsArePlayedAndStoppedByNameAndCallBackEveryPass) {
  Countdown& countdown = obj.addComponent<Countdown>();
  TweenEvent& pop = obj.addComponent<TweenEvent>();
  pop.name = "countdown";
  pop.kind = TweenKind::Scale;
  pop.axes = {.x = 1.5f, .y = 1.5f};
  // With a loop, onComplete is called at the end of each pass rather than once at the very end,
  // which is what lets the countdown step six times.
  pop.params = {.time = 0.5f, .loop = TweenLoop::Restart, .loopCount = 6,
                .onComplete = tween::call(countdown, &Countdown::setTimer)};
  TweenEvent& spin = obj.addComponent<TweenEvent>();
  spin.name = "spin";
  spin.kind = TweenKind::RotateBy;
  spin.axes = {.z = 360};
  spin.params = {.time = 1, .loop = TweenLoop::Restart};

  EXPECT_FALSE(tween::playEvent(obj, "launch")) << "no such event";
  EXPECT_TRUE(tween::playEvent(obj, "countdown"));
  EXPECT_TRUE(tween::playEvent(obj, "spin"));
  // At 0.5 s per pass this is two and a half passes, so two steps have been counted.
  run(1.25);
  EXPECT_EQ(countdown.steps, 2);
  run(10);
  EXPECT_EQ(countdown.steps, 6) << "six passes, six steps";
  EXPECT_EQ(obj.localScale().x, 1.5f);

  EXPECT_TRUE(tween::stopEvent(obj, "spin"));
  // Nothing else is left: the countdown used up its six passes after 3 s, and the spin, having no
  // loop count, had to be stopped.
  EXPECT_FALSE(tween::hasTween(obj));

  // Stopping ends the event's tween at once, before its passes are used up.
  obj.setLocalScale({1, 1, 1});
  tween::playEvent(obj, "countdown");
  run(1);
  tween::stopEvent(obj, "countdown");
  run(5);
  // The replay completes two passes in its one second, taking the count from 6 to 8, and the five
  // seconds after the stop add none.
  EXPECT_EQ(countdown.steps, 8);
}

TEST_F(TweenTest, ATweenEventCanPlayWhenItsObjectIsSwitchedOn) {
  SceneObject& panel = engine.createObject("panel");
  panel.setActive(false);
  TweenEvent& grow = panel.addComponent<TweenEvent>();
  grow.kind = TweenKind::Scale;
  grow.axes = {.x = 2};
  grow.params = {.time = 0.5f};
  grow.playOnEnable = true;
  // While the panel is off the event requests nothing, so there is no tween yet, unlike a direct
  // request on an inactive object.
  run(1);
  EXPECT_FALSE(tween::hasTween(panel));
  panel.setActive(true);
  run(0.5);
  EXPECT_EQ(panel.localScale().x, 2.0f);
  EXPECT_TRUE(tween::playEvent(panel)) << "an empty name plays the first event";
}

}  // namespace
