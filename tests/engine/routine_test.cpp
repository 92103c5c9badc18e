// Timed routines and repeating invocations on the frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

class Waiter : public ComponentOf<Waiter> {
 public:
  std::vector<double> resumedAt;
  int steps = 0;

  Routine waitScaled(float seconds) {
    co_await WaitForSeconds{seconds};
    resumedAt.push_back(engine().time().time());
  }
  Routine waitReal(float seconds) {
    co_await WaitForSecondsRealtime{seconds};
    resumedAt.push_back(engine().time().unscaledTime());
  }
  Routine everyFrame() {
    for (;;) {
      ++steps;
      co_await NextFrame{};
    }
  }
  // flag is held by reference across the suspension, so the caller's variable must outlive the
  // wait; that is also how a test flips it later.
  Routine untilFlag(const bool& flag) {
    co_await WaitUntil{[&flag] { return flag; }};
    ++steps;
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
  // Members are initialised in the order declared: obj needs engine, and waiter needs obj.
  SceneObject& obj = engine.createObject("owner");
  Waiter& waiter = obj.addComponent<Waiter>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  waiter.startRoutine(waiter.everyFrame());
  EXPECT_EQ(waiter.steps, 1) << "started routines run immediately";
  engine.runFrame(kFrame);
  engine.runFrame(kFrame);
  EXPECT_EQ(waiter.steps, 3);
}

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroRealWaitDoesNot) {
  engine.time().setTimeScale(0);
  waiter.startRoutine(waiter.waitScaled(0.5f));
  waiter.startRoutine(waiter.waitReal(0.5f));
  engine.runFor(2.0);
  ASSERT_EQ(waiter.resumedAt.size(), 1u) << "only the real-time wait finished";
  // The wait can end only on a frame, so it may overshoot 0.5 by up to one frame.
  EXPECT_NEAR(waiter.resumedAt[0], 0.5, kFrame + 1e-6);
  engine.time().setTimeScale(1);
  engine.runFor(0.6);
  EXPECT_EQ(waiter.resumedAt.size(), 2u);
}

TEST_F(RoutineTest, StoppedByDeactivationNotByDisablingTheComponent) {
  waiter.startRoutine(waiter.everyFrame());
  waiter.setEnabled(false);
  engine.runFrame(kFrame);
  EXPECT_EQ(waiter.steps, 2) << "a disabled component's routine goes on";
  obj.setActive(false);
  // Switched back on before a frame runs, so a once-a-frame look at the active state would miss
  // the gap; the deactivation itself has to end the routine.
  obj.setActive(true);
  engine.runFor(0.5);
  EXPECT_EQ(waiter.steps, 2) << "deactivation ended it for good";
}

TEST_F(RoutineTest, NeverResumesOnADestroyedOwner) {
  waiter.startRoutine(waiter.waitScaled(0.1f));
  bool flag = false;
  waiter.startRoutine(waiter.untilFlag(flag));
  // Both kinds of wait are pending here. Later the flag is true and the 0.1 seconds are over, so
  // either would resume if it were still held.
  engine.destroy(obj);
  engine.runFrame(kFrame);
  flag = true;
  engine.runFor(0.5);  // a resume on the freed component would be caught by the sanitizers
  SUCCEED();
}

TEST_F(RoutineTest, HandleStopsOneRoutine) {
  RoutineHandle h = waiter.startRoutine(waiter.everyFrame());
  bool flag = false;
  waiter.startRoutine(waiter.untilFlag(flag));
  waiter.stopRoutine(h);
  EXPECT_FALSE(h);
  flag = true;
  engine.runFor(0.1);
  EXPECT_EQ(waiter.steps, 2) << "one step of the stopped loop, one of the condition routine";
}

TEST_F(RoutineTest, RoutineOnInactiveObjectIsRefused) {
  testing_support::LogCapture log;
  obj.setActive(false);
  EXPECT_FALSE(waiter.startRoutine(waiter.everyFrame()));
  // Calling everyFrame() does not run its body; startRoutine does, and here it refuses before the
  // first step.
  EXPECT_EQ(waiter.steps, 0);
  EXPECT_TRUE(log.hasPart("not started"));
}

TEST_F(RoutineTest, RepeatingInvocationKeepsRunningOnAnInactiveObject) {
  int calls = 0;
  waiter.invokeRepeating("Tick", 0, 0.1f, [&] { ++calls; });
  engine.runFrame(kFrame);
  EXPECT_EQ(calls, 1) << "called at once";
  obj.setActive(false);
  engine.runFor(1.0);
  // The first call plus one each 0.1 s over a second: 1 + 10 = 11, give or take one for where the
  // frames fall.
  EXPECT_NEAR(calls, 11, 1);
  EXPECT_TRUE(waiter.isInvoking("Tick"));
  waiter.cancelInvoke("Tick");
  const int before = calls;
  engine.runFor(0.5);
  EXPECT_EQ(calls, before);
}

TEST_F(RoutineTest, InvocationsFollowScaledTimeAndEndWithTheComponent) {
  int calls = 0;
  waiter.invokeRepeating("Tick", 0.5f, 0.25f, [&] { ++calls; });
  engine.time().setTimeScale(0);
  engine.runFor(1.0);
  EXPECT_EQ(calls, 0);
  engine.time().setTimeScale(1);
  engine.runFor(1.0);
  // Due at 0.5, 0.75 and 1.0, so 3; the last sits on the edge of the second and may fall on either
  // side.
  EXPECT_NEAR(calls, 3, 1);
  engine.destroy(waiter);
  engine.runFrame(kFrame);
  const int before = calls;
  engine.runFor(1.0);
  EXPECT_EQ(calls, before);
}

TEST_F(RoutineTest, InvocationsDueTogetherRunInOrderOfAdditionEachCatchingUpFirst) {
  std::vector<std::string> calls;
  Waiter& other = engine.createObject("other").addComponent<Waiter>();
  waiter.invoke("Later", 0.2f, [&] { calls.push_back("Later"); });  // due after "Sooner" but made first
  waiter.invokeRepeating("Tick", 0, 0.0625f, [&] { calls.push_back("Tick"); });
  other.invoke("Sooner", 0.1f, [&] {
    calls.push_back("Sooner");
    other.invoke("Made", 0, [&] { calls.push_back("Made"); });  // made during the pass: the next frame's
    waiter.cancelInvoke("Doomed");
  });
  waiter.invoke("Doomed", 0, [&] { calls.push_back("Doomed"); });
  engine.runFrame(0.25);
  using V = std::vector<std::string>;
  // Time moves to 0.25 before the pass. Tick is due at 0, 0.0625, 0.125, 0.1875 and 0.25, five
  // calls in a row before Sooner gets its turn. Doomed was due from the start but added last, so
  // Sooner cancels it in time.
  EXPECT_EQ(calls, (V{"Later", "Tick", "Tick", "Tick", "Tick", "Tick", "Sooner"}));
  calls.clear();
  engine.runFrame(0.25);
  // Tick is due at 0.3125, 0.375, 0.4375 and 0.5: four calls. Made was added after it, so it
  // follows them.
  EXPECT_EQ(calls, (V{"Tick", "Tick", "Tick", "Tick", "Made"}));
  EXPECT_TRUE(waiter.isInvoking("Tick"));
  EXPECT_FALSE(waiter.isInvoking("Doomed"));
  engine.destroy(waiter);
  // Asked before another frame runs: the invocation ends with destroy() itself, not with a later
  // frame.
  EXPECT_FALSE(waiter.isInvoking("Tick")) << "ends with its component";
  calls.clear();
  engine.runFrame(0.25);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
