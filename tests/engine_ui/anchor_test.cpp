// Screen anchors and view anchors: an element keeps its distance from its edge point on any
// screen, a turning canvas stands upright on a portrait screen, and portrait places and scales
// come and go as the screen turns, also for elements that slide between marks.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Checks where anchored elements end up when the screen changes shape. Each test builds elements
// at places meant for the 1280 x 720 reference, changes the screen, canvas or parent, and compares
// the result with figures worked out by hand. The canvas scale is read back directly, while
// positions are read after a frame has run, since that is when anchors move their objects. The
// last test does the same for an object placed against the main camera's view instead of a canvas.
constexpr double kFrame = 1.0 / 60.0;

// Compares in canvas units, so local positions are multiplied up first. The text tells which step
// failed, as a failure is reported at the lines in here.
void expectAt(const engine::SceneObject& o, Vec2 canvasUnits, const char* what) {
  EXPECT_NEAR(o.localPosition().x * engine::kCanvasUnitsPerUnit, canvasUnits.x, 0.01f) << what;
  EXPECT_NEAR(o.localPosition().y * engine::kCanvasUnitsPerUnit, canvasUnits.y, 0.01f) << what;
}

// Members are initialised in declaration order, and each one is built from the one above it, so
// the order must stay.
struct Anchors : testing::Test {
  engine::Engine engine;
  engine::SceneObject& canvasObject = engine.createObject("Canvas");
  engine::Canvas& canvas = canvasObject.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);

  // The place is set before the caller adds an anchor, because the anchor takes it as the place on
  // the landscape reference, even if the screen is already upright.
  engine::SceneObject& element(Vec2 at) {
    auto& o = engine.createObject("Element", &canvasObject);
    o.setLocalPosition(Vec3(at / engine::kCanvasUnitsPerUnit));
    o.addComponent<engine::RectTransform>(Vec2{100, 100});
    return o;
  }
  void resize(int w, int h) {
    engine.screen() = {w, h};
    engine.runFrame(kFrame);
  }
};

TEST_F(Anchors, FitTurningStandsTheReferenceUprightOnAPortraitScreenOnly) {
  struct Case {
    int width, height;
    float fit, turning;
  };
  // For 360 x 640, Fit gives min(360/1280, 640/720) = 0.28125, while the upright 720 x 1280
  // reference gives 0.5. A square screen counts as landscape.
  for (const Case c : {Case{1280, 720, 1, 1}, Case{800, 600, 0.625f, 0.625f}, Case{360, 640, 0.28125f, 0.5f},
                       Case{720, 1280, 0.5625f, 1}, Case{700, 700, 0.546875f, 0.546875f}}) {
    engine.screen() = {c.width, c.height};
    canvas.setScaleMode(engine::CanvasScale::Fit);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.fit) << c.width << "x" << c.height;
    EXPECT_FALSE(canvas.portrait());
    canvas.setScaleMode(engine::CanvasScale::FitTurning);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.turning) << c.width << "x" << c.height;
    EXPECT_EQ(canvas.portrait(), c.height > c.width);
  }
}

TEST_F(Anchors, AnElementTakesItsPortraitPlaceAndScaleAndGivesThemBackWhenTheScreenTurns) {
  canvas.setScaleMode(engine::CanvasScale::FitTurning);
  auto& corner = element({-560, 285});
  // With no portrait place, it keeps 80 units from the left edge and 75 from the top upright too:
  // -360 + 80 = -280 and 640 - 75 = 565.
  corner.addComponent<engine::ScreenAnchor>(Vec2{0, 1});
  auto& title = element({0, 175});
  title.addComponent<engine::ScreenAnchor>().setPortrait({0.5f, 1}, {0, 390}, 0.5f);

  resize(800, 600);  // 1280 x 960 canvas units: the top edge is 120 higher
  expectAt(corner, {-560, 405}, "corner at 800x600");
  expectAt(title, {0, 175}, "title at 800x600");
  resize(360, 640);  // upright: 720 x 1280 canvas units
  expectAt(corner, {-280, 565}, "corner upright");
  expectAt(title, {0, 390}, "title upright");
  EXPECT_FLOAT_EQ(title.localScale().x, 0.5f);
  resize(360, 800);  // taller still: the title keeps its distance from the top edge
  expectAt(title, {0, 390 + 160}, "title on a taller screen");
  resize(1280, 720);
  expectAt(corner, {-560, 285}, "corner back");
  expectAt(title, {0, 175}, "title back");
  EXPECT_FLOAT_EQ(title.localScale().x, 1);
}

TEST_F(Anchors, AnElementAtRestMovesAgainWhenWhatItStandsOnChanges) {
  auto& corner = element({600, 300});
  corner.addComponent<engine::ScreenAnchor>(Vec2{1, 1});
  resize(1600, 720);  // 1600 x 720 canvas units: the right edge is 160 further out
  // A second frame with nothing changed lets the anchor settle, so the steps below show that it
  // notices a new reference or parent by itself.
  engine.runFrame(kFrame);
  expectAt(corner, {760, 300}, "at rest on a wider screen");
  canvas.setReferenceResolution({1600, 720});
  engine.runFrame(kFrame);
  expectAt(corner, {600, 300}, "the reference as wide as the screen");
  canvas.setScaleMode(engine::CanvasScale::MatchWidth);  // one unit a pixel still: nothing moves
  engine.runFrame(kFrame);
  expectAt(corner, {600, 300}, "matching the width");
  auto& other = engine.createObject("Other");
  other.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);  // made for 1280 x 720
  // Keeps the local place. The new canvas is 1280 wide by reference, so the right edge is again
  // 800 - 640 = 160 further out.
  corner.setParent(&other, false);
  engine.runFrame(kFrame);
  expectAt(corner, {760, 300}, "on a canvas made for a narrower screen");
}

TEST_F(Anchors, ASlideBetweenMarksLandsOnTheMarkAtAnyShape) {
  canvas.setScaleMode(engine::CanvasScale::FitTurning);
  engine.screen() = {360, 640};
  auto& shown = element({0, 300});
  auto& hidden = element({0, 460});
  auto& bar = element({0, 460});
  for (auto* o : {&shown, &hidden, &bar}) {
    const Vec2 built = o->localPosition().xy() * engine::kCanvasUnitsPerUnit;
    // 280 is the upright half height less the landscape one, 640 - 360, so each keeps its distance
    // from the top edge.
    o->addComponent<engine::ScreenAnchor>(Vec2{0.5f, 1}).setPortrait({0.5f, 1}, built + Vec2{0, 280});
  }
  engine.runFrame(kFrame);
  expectAt(bar, {0, 740}, "hidden upright");
  // This moves the bar 160 down from its own portrait place, 740 to 580. The turn must carry that
  // move over: 460 - 160 = 300.
  bar.setLocalPosition(shown.localPosition());  // as a finished slide leaves it
  resize(1280, 720);
  expectAt(bar, {0, 300}, "shown, once the screen lies down");
  expectAt(shown, {0, 300}, "the mark with it");
}

TEST(ViewAnchor, KeepsItsDistanceFromTheViewsEdgeAndStandsAtItsPortraitPlaceUpright) {
  engine::Engine engine;
  auto& eye = engine.createObject("Camera");
  eye.setPosition({0, 0, -10});
  auto& camera = eye.addComponent<engine::Camera>();
  camera.setOrthographicSize(5);
  camera.setMainCamera(true);
  auto& guide = engine.createObject("Guide");
  guide.setPosition({-6, -2, 0});
  auto& anchor = guide.addComponent<engine::ViewAnchor>(Vec2{0, 0.5f});
  anchor.setPortrait({0, 0}, {-1, -3}, 0.8f);

  const float left = -5 * 16.0f / 9;  // the reference view's left edge
  engine.screen() = {800, 600};
  engine.runFrame(kFrame);
  // The half width shrinks from 8.89 to 6.67, so the guide, 2.89 from the left edge, moves to
  // about -3.78.
  EXPECT_NEAR(guide.position().x - (-5 * 4.0f / 3), -6 - left, 1e-4f);  // as far from the left edge
  EXPECT_NEAR(guide.position().y, -2, 1e-4f);
  engine.screen() = {360, 640};
  engine.runFrame(kFrame);
  EXPECT_NEAR(guide.position().x, -1, 1e-4f);
  EXPECT_NEAR(guide.position().y, -3, 1e-4f);
  EXPECT_FLOAT_EQ(guide.localScale().x, 0.8f);
  engine.screen() = {1280, 720};
  engine.runFrame(kFrame);
  EXPECT_NEAR(guide.position().x, -6, 1e-4f);
  EXPECT_FLOAT_EQ(guide.localScale().x, 1);
}

}  // namespace
