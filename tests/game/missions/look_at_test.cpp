// The target pointer: its angle, heading colour and closeness rule, on a small fixture.
#include <gtest/gtest.h>

#include <string>

#include "game/core/flight_context.h"
#include "game/audio/sound_manager.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/look_at.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "tests/support/fixtures.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using testing_support::kFrame;

// Sets a pointer, a rocket and a target in a bare scene and checks where the pointer sits, how it
// turns, what colour it takes and when it hides. SetUp gives it the rectangle and the label
// through its fields, and publishes the rocket and the target through the flight context. Tests
// move the target or turn the rocket, then run a frame so that the pointer can follow.
class LookAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& rocketObject = e.createObject("Rocket");
    rocket = &rocketObject;
    FlightContext::of(e).player = &rocketObject;
    SceneObject& frame = e.createObject("Frame");
    box = &frame.addComponent<engine::BoxCollider>();
    box->setSize({10, 10});
    // Switched off, the box meets no other collider, while its rectangle still bounds the pointer.
    box->setEnabled(false);
    SceneObject& p = e.createObject("Pointer");
    look = &p.addComponent<LookAt>();
    look->collider = box;
    arrow = &e.createObject("Arrow", &p);
    arrow->addComponent<engine::SpriteRenderer>();
    label = &e.createObject("Label", &p);
    look->text = label;
    target = &e.createObject("Target");
    FlightContext::of(e).targetPoint = target;
    pointer = &p;
  }
  void frame() { e.runFrame(kFrame); }
  engine::Rgba colour() { return arrow->getComponent<engine::SpriteRenderer>()->color(); }

  engine::Engine e;
  SceneObject *rocket = nullptr, *pointer = nullptr, *arrow = nullptr, *label = nullptr, *target = nullptr;
  LookAt* look = nullptr;
  engine::BoxCollider* box = nullptr;
};

TEST_F(LookAtTest, FacesTheTargetFromTheEdgeOfItsRectangle) {
  struct Case {
    Vec3 target;
    float angle;
    Vec3 at;
  };
  // Angles run counter-clockwise from straight up, and the box reaches 5 units each way. A target
  // at (40, 0) thus puts the pointer at (5, 0) facing -90, and one at (-30, -30) is nearest to the
  // corner (-5, -5), at 135 degrees.
  for (const Case c : {Case{{0, 40, 3}, 0, {0, 5, 0}}, Case{{40, 0, 0}, -90, {5, 0, 0}}, Case{{-30, -30, 0}, 45 + 90, {-5, -5, 0}}}) {
    SCOPED_TRACE(std::to_string(c.target.x) + "," + std::to_string(c.target.y));
    pointer->setPosition({0, 0, 0});
    target->setPosition(c.target);
    frame();
    EXPECT_NEAR(LookAt::HeadingDifference(pointer->eulerAngles().z, c.angle), 0, 1e-3);
    EXPECT_NEAR(pointer->position().x, c.at.x, 1e-4);
    EXPECT_NEAR(pointer->position().y, c.at.y, 1e-4);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_TRUE(label->activeSelf());
  }
}

TEST_F(LookAtTest, GreenWhileTheRocketHeadsWithinFortyDegrees) {
  target->setPosition({0, 40, 0});  // the arrow faces 0
  struct Case {
    float rocketZ;
    bool green;
  };
  // The limit itself is red: 39.9 degrees off is green, 40 is not. 320.1 is the same heading as
  // -39.9, so the difference has to be wrapped before it is compared.
  for (const Case c : {Case{39.9f, true}, Case{40, false}, Case{-39.9f, true}, Case{-40, false}, Case{320.1f, true},
                       Case{180, false}}) {
    SCOPED_TRACE(c.rocketZ);
    rocket->setEulerAngles({0, 0, c.rocketZ});
    frame();
    EXPECT_EQ(colour(), c.green ? (engine::Rgba{0, 1, 0, 1}) : (engine::Rgba{1, 0, 0, 1}));
  }
  // The first angle is taken from the second, the short way round: 350 - 10 = 340 becomes 340 -
  // 360 = -20.
  EXPECT_FLOAT_EQ(LookAt::HeadingDifference(10, 350), -20);
  EXPECT_FLOAT_EQ(LookAt::HeadingDifference(350, 10), 20);
}

// Flying eight seconds with the arrow red, the guide says to follow it, at most once a minute;
// time with the rocket stopped (a celebration, the map) does not count.
TEST_F(LookAtTest, EightSecondsOffCourseTheGuideSaysToFollowTheArrowAtMostOnceAMinute) {
  SceneObject& guideObject = e.createObject("Managers");
  guideObject.addComponent<engine::AudioSource>();
  auto& guide = guideObject.addComponent<SoundManager>();
  guide.sounds = testing_support::numberedClips("flight", 20, 3);
  guide.k = true;
  FlightContext::of(e).soundManager = &guide;
  auto& pilot = rocket->addComponent<PlayerController>();
  auto said = [&] {
    int n = 0;
    for (int id : testing_support::soundIdsStarted(e, guideObject)) n += id == 19;
    return n;
  };
  auto fly = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  };
  target->setPosition({0, 40, 0});
  rocket->setEulerAngles({0, 0, 180});  // flying away
  pilot.velocity = 0;
  fly(20);
  EXPECT_EQ(said(), 0) << "stopped: no reminder";
  pilot.velocity = 10;
  // Had the 20 stopped seconds counted, the reminder would already have been given by now.
  fly(7.9);
  EXPECT_EQ(said(), 0);
  rocket->setEulerAngles({0, 0, 0});  // on course a moment: the count starts again
  frame();
  rocket->setEulerAngles({0, 0, 180});
  fly(7.9);
  EXPECT_EQ(said(), 0);
  fly(0.2);
  EXPECT_EQ(said(), 1) << "eight seconds red";
  fly(50);
  EXPECT_EQ(said(), 1) << "not again within the minute";
  // The reminder came about 8 seconds into the last stretch, so the 50 seconds above stay inside
  // its minute and these 10.5 bring the gap to about 60.6.
  fly(10.5);
  EXPECT_EQ(said(), 2);
}

TEST_F(LookAtTest, HidesWithItsLabelWithinFiveUnitsOfTheTarget) {
  // The box's corner (1, 1) is the point nearest to targets up and to the right: distances are exact.
  box->setSize({2, 2});
  struct Case {
    Vec3 target;
    bool shown;
  };
  // From (1, 1) the first target is 3 across and 3.99 up, just under 5 away, so the pointer hides;
  // the second is 3 and 4, exactly 5, and it shows. The z of 50 would put the first far out of
  // range if depth counted.
  for (const Case c : {Case{{4, 4.99f, 50}, false}, Case{{4, 5, 0}, true}}) {
    target->setPosition(c.target);
    frame();
    EXPECT_EQ(arrow->activeSelf(), c.shown) << c.target.x << "," << c.target.y;
    EXPECT_EQ(label->activeSelf(), c.shown);
  }
  box->setSize({100, 100});
  target->setPosition({30, 20, 0});
  frame();
  EXPECT_NEAR(pointer->position().x, 30, 1e-4) << "a target inside the box: the arrow sits on it";
  EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(LookAtTest, WithoutATargetNothingMoves) {
  FlightContext::of(e).targetPoint.reset();
  pointer->setPosition({7, 8, 0});
  // With the arrow off beforehand, a frame that showed it without a target would be noticed.
  arrow->setActive(false);
  frame();
  EXPECT_EQ(pointer->position(), (Vec3{7, 8, 0}));
  EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
