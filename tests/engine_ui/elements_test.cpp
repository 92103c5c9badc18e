// Interface element models: fill amounts, rectangles, canvas scaling, labels and layout stacking.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr double kElementsFrame = 1.0 / 60.0;

TEST(Image, FillAmountIsKeptInRange) {
  engine::Engine engine;
  auto& image = engine.createObject("Gauge").addComponent<engine::Image>();
  EXPECT_FLOAT_EQ(image.fillAmount(), 1);
  struct Case {
    float set, read;
  };
  for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{-0.1f, 0}, Case{0, 0}, Case{1, 1},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0},
                        Case{std::numeric_limits<float>::infinity(), 1}}) {
    image.setFillAmount(c.set);
    EXPECT_EQ(image.fillAmount(), c.read) << c.set;
  }
  // The gauge's cost on a hit: 0.05 - 0.1 stays at 0 and reads as empty.
  image.setFillAmount(0.05f);
  image.setFillAmount(image.fillAmount() - 0.1f);
  EXPECT_EQ(image.fillAmount(), 0);
}

TEST(RectTransform, WorldSizeAndCornersFollowPivotAndScale) {
  engine::Engine engine;
  engine::SceneObject& canvas = engine.createObject("World");
  canvas.addComponent<engine::Canvas>(engine::CanvasMode::WorldSpace);
  canvas.setLocalScale({2, 2, 1});
  engine::SceneObject& panel = engine.createObject("Panel", &canvas);
  panel.setPosition({3, 1, 0});
  auto& rect = panel.addComponent<engine::RectTransform>(Vec2{300, 100}, Vec2{0, 1});  // pivot at the top-left
  EXPECT_EQ(rect.worldSize(), (Vec2{6, 2}));
  const auto corners = rect.worldCorners();
  EXPECT_EQ(corners[0], (Vec3{3, -1, 0}));  // bottom-left
  EXPECT_EQ(corners[2], (Vec3{9, 1, 0}));   // top-right
  EXPECT_TRUE(rect.containsWorldPoint({8.9f, -0.9f, 5}));
  EXPECT_FALSE(rect.containsWorldPoint({2.9f, 0, 0}));

  rect.setSize({-5, 10});
  EXPECT_EQ(rect.size(), (Vec2{0, 10}));
  // Images and labels get a rectangle on demand, and it is the one the object carries.
  auto& image = panel.addComponent<engine::Image>();
  EXPECT_EQ(&image.rect(), &rect);
  auto& label = engine.createObject("Label").addComponent<engine::Text>("Dünya'ya Dön");
  EXPECT_EQ(label.rect().size(), (Vec2{100, 100}));
  EXPECT_EQ(label.text(), "Dünya'ya Dön");
  EXPECT_EQ(label.canvas(), nullptr);  // a world label outside any canvas
  EXPECT_TRUE(label.shown());
  EXPECT_EQ(image.canvas(), canvas.getComponent<engine::Canvas>());
  canvas.getComponent<engine::Canvas>()->setEnabled(false);
  EXPECT_FALSE(image.shown());
}

TEST(Canvas, ScreenSpaceScaleFromTheReferenceResolution) {
  struct Case {
    engine::Screen screen;
    engine::CanvasScale mode;
    float scale;
  };
  const Case cases[] = {
      {{1280, 720}, engine::CanvasScale::Fit, 1},     {{2560, 1440}, engine::CanvasScale::Fit, 2},
      {{1920, 720}, engine::CanvasScale::Fit, 1},     {{1920, 720}, engine::CanvasScale::MatchWidth, 1.5f},
      {{1280, 1440}, engine::CanvasScale::Fit, 1},    {{1280, 1440}, engine::CanvasScale::MatchHeight, 2},
  };
  for (const Case& c : cases) {
    engine::EngineConfig config;
    config.screen = c.screen;
    engine::Engine engine(config);
    engine::SceneObject& o = engine.createObject("Canvas");
    o.setPosition({50, 50, 0});  // where the canvas object stands does not move the screen
    auto& canvas = o.addComponent<engine::Canvas>();
    canvas.setScaleMode(c.mode);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale) << c.screen.width << "x" << c.screen.height;
    engine::SceneObject& corner = engine.createObject("Corner", &o);
    corner.setLocalPosition({6.4f, 3.6f, 0});  // canvas (640, 360)
    const Vec2 pixel = *canvas.worldToScreen(corner.position());
    EXPECT_NEAR(pixel.x, static_cast<float>(c.screen.width) / 2 + 640 * c.scale, 1e-3f);
    EXPECT_NEAR(pixel.y, static_cast<float>(c.screen.height) / 2 + 360 * c.scale, 1e-3f);
    const Vec3 back = *canvas.screenToWorld(pixel);
    EXPECT_NEAR(back.x, corner.position().x, 1e-4f);
    EXPECT_NEAR(back.y, corner.position().y, 1e-4f);
  }
}

class Stack : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::SceneObject& panel = engine.createObject("Panel");

  engine::SceneObject& addItem(const char* name, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    engine::SceneObject& o = engine.createObject(name, &panel);
    o.addComponent<engine::RectTransform>(size, pivot);
    return o;
  }
};

TEST_F(Stack, VerticalStacksFromTheTopEdgeDown) {
  panel.addComponent<engine::RectTransform>(Vec2{200, 400}, Vec2{0.5f, 1});  // top edge at the pivot
  auto& group = panel.addComponent<engine::LayoutGroup>(engine::LayoutDirection::Vertical, 10);
  group.setPadding(5);
  engine::SceneObject& a = addItem("a", {100, 50});
  engine::SceneObject& b = addItem("b", {100, 30}, {0, 1});  // pivot top-left
  engine::SceneObject& hidden = addItem("hidden", {100, 1000});
  hidden.setActive(false);
  engine::SceneObject& c = addItem("c", {100, 20});
  group.arrange();
  // Local units are canvas units / 100; the panel's centre line is x = 0.
  EXPECT_NEAR(a.localPosition().y, -0.30f, 1e-5f);  // top at -5, 50 tall, centre pivot
  EXPECT_NEAR(b.localPosition().y, -0.65f, 1e-5f);  // top at -65
  EXPECT_NEAR(b.localPosition().x, -0.50f, 1e-5f);  // its left edge on the centred column
  EXPECT_NEAR(c.localPosition().y, -1.15f, 1e-5f);  // top at -105, skipping the inactive child
  EXPECT_NEAR(c.localPosition().x, 0, 1e-5f);
}

TEST_F(Stack, ChildrenAddedDuringAFrameAreInPlaceBeforeItEnds) {
  panel.addComponent<engine::LayoutGroup>(engine::LayoutDirection::Horizontal, 20);  // no rectangle: starts at the pivot
  addItem("first", {100, 40});
  engine.runFrame(kElementsFrame);
  engine::SceneObject& first = *panel.child(0);
  EXPECT_NEAR(first.localPosition().x, 0.5f, 1e-5f);

  // A routine builds a second entry mid-frame, as a list filled from a download would.
  struct Builder : engine::ComponentOf<Builder> {
    void onFrame() override {
      if (built) return;
      built = true;
      engine::SceneObject& o = engine().createObject("second", list.get());
      o.addComponent<engine::RectTransform>(Vec2{60, 40});
      o.setLocalScale({2, 1, 1});  // 120 wide as placed
    }
    engine::Ref<engine::SceneObject> list;
    bool built = false;
  };
  engine.createObject("builder").addComponent<Builder>().list = panel;
  engine.runFrame(kElementsFrame);
  ASSERT_EQ(panel.childCount(), 2);
  EXPECT_NEAR(panel.child(1)->localPosition().x, 1.0f + 0.2f + 0.6f, 1e-5f);
}

}  // namespace
