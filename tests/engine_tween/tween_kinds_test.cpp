// What each kind of tween drives, and how time, speed, loops and axes shape it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::kStep;
using tween_test::Probe;
using tween_test::TweenTest;

namespace {

// Pins down what each kind of tween writes to its object and how duration, speed, delay, loops and
// time scale turn into progress. Most tests start from a known transform, use a linear curve so
// that the value at a given frame can be worked out by hand, and stop partway before running to
// the end. Values in between are compared with a tolerance, while end values are mostly compared
// exactly, because a finished tween must sit on its target. Frames of 0.125 s let whole passes end
// exactly on a frame.
TEST_F(TweenTest, DefaultsAreOneSecondEaseOutExpoInTheWorld) {
  SceneObject& parent = engine.createObject("parent");
  parent.setPosition({10, 0, 0});
  obj.setParent(&parent, false);  // world x 10
  tween::moveTo(obj, {.x = 20});
  run(0.5);
  EXPECT_NEAR(obj.position().x, 10 + 10 * ease(Ease::OutExpo, 0.5f), 1e-4f);
  run(0.5);
  EXPECT_EQ(obj.position().x, 20.0f) << "world coordinates unless asked";
  EXPECT_EQ(obj.localPosition().x, 10.0f);
  EXPECT_FALSE(tween::hasTween(obj));
}

TEST_F(TweenTest, LocalCoordinatesMoveAndTurnInTheParentsSpace) {
  SceneObject& parent = engine.createObject("parent");
  // The parent is both shifted and turned, so mistaking local coordinates for world ones would
  // show in the position as well as the angle: local 45 becomes 30 + 45 = 75 in the world.
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 0, 30});
  obj.setParent(&parent, false);
  tween::moveTo(obj, {.x = 2, .y = 1}, {.time = 0.5f, .local = true});
  tween::rotateTo(obj, {.z = 45}, {.time = 0.5f, .local = true});
  run(0.5);
  EXPECT_EQ(obj.localPosition(), Vec3(2, 1, 0));
  EXPECT_EQ(obj.localEulerAngles().z, 45.0f);
  EXPECT_NEAR(obj.eulerAngles().z, 75.0f, 1e-4f);
}

TEST_F(TweenTest, UnnamedAxesKeepTheirValuesEvenWhenSomethingElseMovesThem) {
  obj.setPosition({1, 2, 3});
  tween::moveTo(obj, {.x = 5}, {.time = 1, .ease = Ease::Linear});
  run(0.5);
  // The tween may write only the axes it was given. Had it written back the whole position from
  // its start, y would return to 2.
  obj.setPosition({obj.position().x, 8, 3});  // another mover changes y meanwhile
  run(0.5);
  EXPECT_EQ(obj.position(), Vec3(5, 8, 3));

  tween::scaleTo(obj, {.x = 2, .y = 3}, {.time = 0.25f});
  run(0.25);
  EXPECT_EQ(obj.localScale(), Vec3(2, 3, 1)) << "z scale untouched";
}

TEST_F(TweenTest, CoordinateKeyNamesOneAxis) {
  EXPECT_EQ(TweenAxes::key("x", 4).x, 4.0f);
  EXPECT_EQ(TweenAxes::key("y", 4).y, 4.0f);
  EXPECT_FALSE(TweenAxes::key("y", 4).x.has_value());
  // An unrecognised key leaves all three axes empty instead of failing, which is why the tween
  // below has nothing to move.
  const TweenAxes none = TweenAxes::key("sideways", 4);
  EXPECT_FALSE(none.x || none.y || none.z);

  obj.setPosition({1, 2, 0});
  int done = 0;
  tween::moveTo(obj, TweenAxes::key("sideways", 9), {.time = 0.25f, .onComplete = {obj, [&] { ++done; }}});
  run(0.25);
  EXPECT_EQ(obj.position(), Vec3(1, 2, 0)) << "an unknown key moves nothing";
  EXPECT_EQ(done, 1) << "but the tween still runs its course";
}

TEST_F(TweenTest, SpeedBecomesADurationWhenTheTweenBegins) {
  // Each case: start the tween, then count the seconds until its completion call.
  auto secondsUntilDone = [&](auto startTween) {
    int done = 0;
    // The tween's completion sets done, which ends the loop below. The loop's 30 s limit makes a
    // tween that never completes fail the comparison instead of hanging the test.
    startTween([&] { ++done; });
    double seconds = 0;
    while (done == 0 && seconds < 30) {
      engine.runFrame(kStep);
      seconds += kStep;
    }
    // The sum of 0.125 steps is exact in binary, so callers can compare it with whole seconds
    // without a tolerance.
    return seconds;
  };
  obj.setPosition({0, 0, 0});
  EXPECT_EQ(secondsUntilDone([&](auto cb) {
              // The distance runs over both axes, sqrt(36 + 64) = 10, and speed wins over time:
              // otherwise this would take 99 s.
              tween::moveTo(obj, {.x = 6, .y = 8}, {.time = 99, .speed = 2, .onComplete = {obj, cb}});
            }),
            5.0) << "10 units at 2 units per second";
  EXPECT_EQ(secondsUntilDone([&](auto cb) {
              tween::rotateBy(obj, {.z = 360}, {.speed = 90, .onComplete = {obj, cb}});
            }),
            4.0) << "a turn at 90 degrees per second";
  // The distance is measured where the tween begins, after its delay.
  EXPECT_EQ(secondsUntilDone([&](auto cb) {
              tween::moveTo(obj, {.x = 6}, {.speed = 1, .delay = 1, .onComplete = {obj, cb}});
              // The object stood at x = 6 when the tween was requested, so a distance measured
              // then would be 0. Measured after the delay it is 6 - 2 = 4, and y stays out because
              // it was not named.
              obj.setPosition({2, 8, 0});
            }),
            5.0) << "1 s delay, then 4 units at 1 unit per second";
}

TEST_F(TweenTest, DelayHoldsTheStartAndIsReadAfterIt) {
  obj.setPosition({0, 0, 0});
  tween::moveTo(obj, {.x = 4}, {.time = 1, .delay = 0.5f, .ease = Ease::Linear});
  run(0.375);
  EXPECT_EQ(obj.position().x, 0.0f);
  obj.setPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  // The first 0.125 s finishes the delay and the other 0.5 s is half the tween, so x is 2 + (4 -
  // 2) / 2 = 3.
  run(0.625);
  EXPECT_NEAR(obj.position().x, 3.0f, 1e-5f);
  run(0.5);
  EXPECT_EQ(obj.position().x, 4.0f);
}

TEST_F(TweenTest, PingPongSwingsBetweenStartAndTargetCallingBackEveryPass) {
  Probe& probe = obj.addComponent<Probe>();
  obj.setPosition({0, 0, 0});
  tween::moveTo(obj, {.x = 4},
                {.time = 1, .ease = Ease::Linear, .loop = TweenLoop::PingPong, .onComplete = tween::call(probe, &Probe::onPass)});
  run(0.5);
  EXPECT_NEAR(obj.position().x, 2.0f, 1e-5f);
  run(0.5);
  EXPECT_EQ(obj.position().x, 4.0f);
  EXPECT_EQ(probe.calls, 1);
  run(0.25);
  EXPECT_NEAR(obj.position().x, 3.0f, 1e-5f) << "on its way back";
  run(0.75);
  EXPECT_EQ(obj.position().x, 0.0f);
  EXPECT_EQ(probe.calls, 2);
  // Ten more passes of 1 s in either direction raise the count from 2 to 12.
  run(10);
  EXPECT_EQ(probe.calls, 12);
  EXPECT_TRUE(tween::hasTween(obj)) << "an endless loop keeps its component";
}

TEST_F(TweenTest, LoopCountEndsAfterThatManyPasses) {
  int passes = 0;
  tween::rotateBy(obj, {.z = 90}, {.time = 0.5f, .ease = Ease::Linear, .loop = TweenLoop::Restart, .loopCount = 3,
                                   .onComplete = {obj, [&] { ++passes; }}});
  run(0.25);
  EXPECT_NEAR(obj.eulerAngles().z, 45.0f, 1e-4f);
  // Now 0.75 s in, halfway through the second pass. If passes added up, the angle would be 135
  // here and 270 at the end, not 45 and 90.
  run(0.5);
  EXPECT_NEAR(obj.eulerAngles().z, 45.0f, 1e-4f) << "a restart begins again from the start";
  run(10);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(obj.eulerAngles().z, 90.0f);
  EXPECT_FALSE(tween::hasTween(obj));
}

TEST_F(TweenTest, TimeScaleIsFollowedOrIgnoredAsAsked) {
  SceneObject& hud = engine.createObject("hud");
  obj.setPosition({0, 0, 0});
  hud.setPosition({0, 0, 0});
  tween::moveTo(obj, {.x = 1}, {.time = 1, .ease = Ease::Linear});
  tween::moveTo(hud, {.x = 1}, {.time = 1, .ease = Ease::Linear, .ignoreTimeScale = true});
  engine.time().setTimeScale(0);
  run(0.5);
  EXPECT_EQ(obj.position().x, 0.0f) << "game time stands still";
  EXPECT_NEAR(hud.position().x, 0.5f, 1e-5f) << "a HUD slide runs on real time";
  // From here 0.25 s of real time is 0.5 s of game time, so obj covers half its way while hud adds
  // only a quarter to its 0.5.
  engine.time().setTimeScale(2);
  run(0.25);
  EXPECT_NEAR(obj.position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(hud.position().x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, RotateToTakesTheShortWayAndEndsOnTheAskedAngle) {
  obj.setEulerAngles({0, 0, 350});
  tween::rotateTo(obj, {.z = 20}, {.time = 1, .ease = Ease::Linear});
  run(0.5);
  // Angles in between are not wrapped to 0..360: the turn from 350 to 20 is 30 degrees forward,
  // halfway is 365, and the end is stored as the asked 20 rather than 380.
  EXPECT_NEAR(obj.eulerAngles().z, 365.0f, 1e-3f) << "forward through 360, not back through 180";
  run(0.5);
  EXPECT_EQ(obj.eulerAngles().z, 20.0f);

  // The turntable's half turn: from z to z - 180 goes back by half a turn.
  obj.setEulerAngles({0, 0, 200});
  tween::rotateTo(obj, {.z = 20}, {.time = 1, .ease = Ease::Linear});
  run(0.5);
  // At exactly half a turn both ways are equally short, and the sign of 20 - 200 decides: going
  // back passes 110, going forward would pass 290.
  EXPECT_NEAR(obj.eulerAngles().z, 110.0f, 1e-3f);
  run(0.5);
  EXPECT_EQ(obj.eulerAngles().z, 20.0f);
}

TEST_F(TweenTest, LookAtTurnsTheUpAxisTowardsThePoint) {
  struct Case {
    Vec3 point;
    float angle;
  };
  // The angles are turns about z measured from the up axis, positive to the left: a point straight
  // up needs 0, one to the right -90, and (3, 3) lies halfway between.
  const Case cases[] = {{{5, 0, 0}, -90}, {{-5, 0, 0}, 90}, {{0, 5, 0}, 0}, {{3, 3, 0}, -45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    obj.setPosition({0, 0, 0});
    // Each case must begin unturned, since the object keeps the rotation the previous case ended
    // with.
    obj.setEulerAngles({0, 0, 0});
    tween::lookAt(obj, c.point, {.time = 0.5f});
    run(0.5);
    EXPECT_NEAR(obj.eulerAngles().z, c.angle, 1e-4f);
    const Vec3 toPoint = (c.point - obj.position()).normalized();
    EXPECT_NEAR(obj.up().x, toPoint.x, 1e-5f);
    EXPECT_NEAR(obj.up().y, toPoint.y, 1e-5f);
  }
}

TEST_F(TweenTest, LookAtReadsThePointWhenAskedAndTurnsOverTime) {
  obj.setPosition({0, 0, 0});
  obj.setEulerAngles({0, 0, 0});
  tween::lookAt(obj, {-4, 0, 0}, {.time = 4, .ease = Ease::Linear});
  run(2);
  EXPECT_NEAR(obj.eulerAngles().z, 45.0f, 1e-3f);
  run(2);
  EXPECT_EQ(obj.eulerAngles().z, 90.0f);
}

TEST_F(TweenTest, ShakeStaysWithinItsShrinkingAmountAndEndsExactlyAtTheStart) {
  const Vec3 start{3.25f, -1.5f, 2};
  obj.setPosition(start);
  tween::shakePosition(obj, {.x = 1, .y = 0.5f}, {.time = 1, .ease = Ease::Linear});
  bool moved = false;
  // The shake lasts eight frames. The loop looks at the first seven, and the eighth, which has to
  // restore the start exactly, is run on its own below.
  for (int frame = 1; frame < 8; ++frame) {
    engine.runFrame(kStep);
    const Vec3 off = obj.position() - start;
    // With a linear curve the limit falls evenly: after frame 2 it is 0.75 of the amount, so 0.75
    // on x and 0.375 on y.
    const float left = 1.0f - static_cast<float>(frame) * static_cast<float>(kStep);
    EXPECT_LE(std::fabs(off.x), 1.0f * left + 1e-5f);
    EXPECT_LE(std::fabs(off.y), 0.5f * left + 1e-5f);
    EXPECT_EQ(off.z, 0.0f) << "an axis with no amount is left alone";
    // Standing still would satisfy the limits too, so at least one frame has to show a real
    // offset.
    moved = moved || off.x != 0 || off.y != 0;
  }
  EXPECT_TRUE(moved);
  engine.runFrame(kStep);
  EXPECT_EQ(obj.position(), start);
  EXPECT_FALSE(tween::hasTween(obj));
}

TEST_F(TweenTest, ShakeRepeatsForTheSameSeedAndFollowsAnotherMover) {
  auto shakeTrack = [](uint64_t seed) {
    EngineConfig config;
    config.seed = seed;
    // A separate engine for each track makes its random sequence depend on the seed alone, not on
    // what an earlier shake drew.
    Engine e(config);
    SceneObject& o = e.createObject("cam");
    tween::shakePosition(o, {.x = 1, .y = 1}, {.time = 0.5f, .ease = Ease::Linear});
    std::vector<Vec3> track;
    // Three of the four frames are recorded, because the last one returns to the start whatever
    // the seed.
    for (int i = 0; i < 3; ++i) {
      e.runFrame(kStep);
      track.push_back(o.position());
    }
    return track;
  };
  EXPECT_EQ(shakeTrack(7), shakeTrack(7));
  EXPECT_NE(shakeTrack(7), shakeTrack(8));

  // Something else moves the shaken object meanwhile: the shake carries that move along.
  obj.setPosition({0, 0, 0});
  tween::shakePosition(obj, {.x = 1, .y = 1}, {.time = 0.5f, .ease = Ease::Linear});
  engine.runFrame(kStep);
  // The shake has to take back only its own offset. Writing the remembered start instead would
  // throw this move away and end at 0, not 10.
  obj.setPosition(obj.position() + Vec3(10, 10, 0));
  run(0.5);
  EXPECT_NEAR(obj.position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(obj.position().y, 10.0f, 1e-5f);
}

TEST_F(TweenTest, ValueTweenHandsOverNumbersAndEndsOnItsExactEnd) {
  Probe& probe = obj.addComponent<Probe>();
  int completions = 0;
  tween::valueTo(obj, {.from = 0, .to = 9.03f},
                 {.time = 2, .onUpdate = tween::call(probe, &Probe::onValue), .onComplete = {obj, [&] { ++completions; }}});
  run(1);
  // The value is 9.03 * 0.96875, about 8.748, after eight of the sixteen frames.
  EXPECT_NEAR(probe.last, 9.03f * ease(Ease::OutExpo, 0.5f), 1e-4f);
  EXPECT_EQ(completions, 0);
  run(1);
  EXPECT_EQ(probe.last, 9.03f);
  EXPECT_EQ(probe.calls, 16) << "one update per frame, the last one with the end value";
  EXPECT_EQ(completions, 1);

  // A counter with whole numbers, counting down.
  tween::valueTo(obj, {.from = 120, .to = 75}, {.time = 0.5f, .ease = Ease::Linear, .onUpdate = tween::call(probe, &Probe::onWhole)});
  // The callback takes an int, so the float is converted on the way; cutting off the fraction
  // would hand over 108 here.
  engine.runFrame(kStep);
  EXPECT_EQ(probe.lastWhole, 109) << "120 - 45/4 = 108.75, rounded";
  run(0.375);
  EXPECT_EQ(probe.lastWhole, 75);
}

}  // namespace
