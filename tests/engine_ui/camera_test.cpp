// Screen-to-world mapping of the orthographic camera and the choice of the main camera.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"

namespace {

using engine::Vec3;

void expectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST(Camera, AMinimumHalfWidthGrowsTheViewOnNarrowScreensOnly) {
  engine::Engine engine;
  auto& camera = engine.createObject("Camera").addComponent<engine::Camera>();
  camera.setOrthographicSize(5);
  camera.setMinimumHalfWidth(5 * 16.0f / 9);
  struct Case {
    int width, height;
    float halfHeight;
  };
  for (const Case c : {Case{1280, 720, 5}, Case{1920, 800, 5}, Case{800, 600, 5 * (16.0f / 9) * 0.75f}}) {
    engine.screen() = {c.width, c.height};
    EXPECT_NEAR(camera.viewHalfHeight(), c.halfHeight, 1e-4f) << c.width << "x" << c.height;
    EXPECT_NEAR(camera.pixelsPerUnit(), static_cast<float>(c.height) / (2 * c.halfHeight), 1e-3f);
    EXPECT_GE(camera.halfWidth(), 5 * 16.0f / 9 - 1e-4f);
  }
  EXPECT_FLOAT_EQ(camera.orthographicSize(), 5);  // the zoom setting itself is left alone
}

TEST(Camera, MapsScreenPixelsToTheWorldAndBack) {
  engine::Engine engine;  // 1280 x 720
  engine::SceneObject& eye = engine.createObject("Camera");
  eye.setPosition({10, 5, -27});
  auto& camera = eye.addComponent<engine::Camera>();
  camera.setOrthographicSize(15);  // 30 units tall: 24 pixels per unit
  EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), 24);
  EXPECT_NEAR(camera.aspect(), 16.0f / 9.0f, 1e-6f);

  struct Case {
    Vec3 screen, world;
  };
  const Case cases[] = {
      {{640, 360, 0}, {10, 5, -27}},                      // centre
      {{1280, 720, 0.3f}, {10 + 640.0f / 24, 20, -26.7f}},  // top-right at the near plane
      {{0, 0, 27}, {10 - 640.0f / 24, -10, 0}},             // bottom-left, on the world plane
      {{664, 336, 0}, {11, 4, -27}},
  };
  for (const Case& c : cases) {
    expectNear(camera.screenToWorldPoint(c.screen), c.world);
    expectNear(camera.worldToScreenPoint(c.world), c.screen);
  }

  // Turned a quarter to the left, the screen's right points up in the world.
  eye.setEulerAngles({0, 0, 90});
  expectNear(camera.screenToWorldPoint({664, 360, 0}), {10, 6, -27});
  expectNear(camera.worldToScreenPoint({10, 6, -27}), {664, 360, 0});

  // A different screen changes the mapping at once.
  engine.screen() = {800, 600};
  eye.setEulerAngles({});
  expectNear(camera.screenToWorldPoint({800, 600, 0}), {10 + 15 * 800.0f / 600, 20, -27});

  camera.setOrthographicSize(0);  // a degenerate view maps everything to its centre instead of dividing by zero
  expectNear(camera.screenToWorldPoint({0, 0, 0}), {10, 5, -27});
  expectNear(camera.worldToScreenPoint({50, 50, 0}), {400, 300, 27});
}

TEST(Camera, MainIsTheMarkedCameraElseTheFirstActiveOne) {
  engine::Engine engine;
  EXPECT_EQ(engine::Camera::main(engine), nullptr);
  auto& first = engine.createObject("First").addComponent<engine::Camera>();
  auto& marked = engine.createObject("Marked").addComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(engine), &first);
  marked.setMainCamera(true);
  EXPECT_EQ(engine::Camera::main(engine), &marked);
  marked.object().setActive(false);
  EXPECT_EQ(engine::Camera::main(engine), &first);
  first.setEnabled(false);
  EXPECT_EQ(engine::Camera::main(engine), nullptr);
}

}  // namespace
