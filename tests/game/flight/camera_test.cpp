// The camera follows the rocket at a fixed depth; pinch and zoom buttons change its size.
#include "tests/game/flight/flight_fixture.h"

namespace flight_test {
namespace {

TEST_F(FlightTest, CameraSitsOverTheRocketUntilAnotherViewTakesIt) {
  startFlight();
  seconds(0.5);
  const Vec3 r = rocket->position();
  EXPECT_EQ(cameraObject->position(), (Vec3{r.x, r.y, -27}));

  auto& follower = *cameraObject->getComponent<CameraFollower>();
  follower.setEnabled(false);
  cameraObject->setPosition({0, 0, -27});
  seconds(0.5);
  EXPECT_EQ(cameraObject->position(), (Vec3{0, 0, -27}));
  follower.setEnabled(true);
  frames(1);
  EXPECT_EQ(cameraObject->position(), (Vec3{rocket->position().x, rocket->position().y, -27}));
}

class ZoomTest : public FlightTest {
 protected:
  void SetUp() override {
    startFlight();
    camera().setOrthographicSize(20);
  }
  float size() { return camera().orthographicSize(); }
};

TEST_F(ZoomTest, PinchChangesTheSizeByTheChangeOfFingerDistance) {
  auto& in = engine.input();
  in.touchDown(0, {600, 360});
  in.touchDown(1, {640, 360});
  frames(1);
  EXPECT_FLOAT_EQ(size(), 20);
  in.touchMove(1, {630, 360});  // together by 10 px: larger by 2
  frames(1);
  EXPECT_FLOAT_EQ(size(), 22);
  in.touchMove(0, {590, 360});  // apart by 10 px: smaller by 2
  frames(1);
  EXPECT_FLOAT_EQ(size(), 20);
  in.touchMove(0, {400, 360});  // apart by 190 px: clamped at 15
  frames(1);
  EXPECT_FLOAT_EQ(size(), 15);
  in.touchMove(0, {600, 360});
  in.touchMove(1, {610, 360});  // together by far: clamped at 40, the effect shows
  frames(1);
  EXPECT_FLOAT_EQ(size(), 40);
  EXPECT_TRUE(zoomEffect->activeSelf());
  in.touchMove(1, {611, 360});
  frames(1);
  EXPECT_FLOAT_EQ(size(), 39.8f);
  EXPECT_FALSE(zoomEffect->activeSelf());
}

TEST_F(ZoomTest, OneOrThreeFingersDoNotPinch) {
  auto& in = engine.input();
  in.touchDown(0, {600, 360});
  frames(1);
  in.touchMove(0, {500, 360});
  frames(1);
  EXPECT_FLOAT_EQ(size(), 20);
  in.touchDown(1, {700, 360});
  in.touchDown(2, {800, 360});
  frames(1);
  in.touchMove(1, {900, 360});
  frames(1);
  EXPECT_FLOAT_EQ(size(), 20);
  // A held zoom button still zooms under three fingers.
  zoom().ZoomInEnabled();
  frames(1);
  EXPECT_FLOAT_EQ(size(), 19.8f);
}

TEST_F(ZoomTest, ButtonsZoomByAFixedStepPerFrameWithinTheLimits) {
  zoom().ZoomOutEnabled();
  frames(10);
  EXPECT_NEAR(size(), 22, 1e-4f);
  EXPECT_FALSE(zoomEffect->activeSelf());
  frames(200);
  EXPECT_FLOAT_EQ(size(), 40);
  EXPECT_TRUE(zoomEffect->activeSelf());
  zoom().ZoomOutDisabled();
  frames(5);
  EXPECT_FLOAT_EQ(size(), 40);
  zoom().ZoomInEnabled();
  frames(1);
  EXPECT_FALSE(zoomEffect->activeSelf());
  frames(200);
  EXPECT_FLOAT_EQ(size(), 15);
  zoom().ZoomInDisabled();
  // The button zoom does not follow the time scale.
  engine.time().setTimeScale(0);
  zoom().ZoomOutEnabled();
  frames(5);
  EXPECT_NEAR(size(), 16, 1e-4f);
}

TEST_F(ZoomTest, SizeSetElsewhereStaysUntilTheNextZoom) {
  camera().setOrthographicSize(120);
  frames(10);
  EXPECT_FLOAT_EQ(size(), 120);
  zoom().ZoomInEnabled();
  frames(1);
  EXPECT_FLOAT_EQ(size(), 40);
}

}  // namespace
}  // namespace flight_test
