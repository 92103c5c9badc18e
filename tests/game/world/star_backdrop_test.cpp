// The starry backdrop: full around the camera at any speed and zoom, the same size on screen,
// far layers drifting slower than near ones, and twinkling while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "game/world/star_backdrop.h"
#include "tests/support/fixtures.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kFlightHalfHeight = 16;
constexpr float kDrift[] = {0.04f, 0.1f, 0.22f};

class StarBackdropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cameraObject = &engine.createObject("Main Camera");
    cameraObject->setPosition({0, 0, -27});
    camera = &cameraObject->addComponent<engine::Camera>();
    camera->setOrthographicSize(kFlightHalfHeight);
    camera->setMainCamera(true);
    auto& sky = engine.createObject("Backdrop", cameraObject);
    scatter = &sky.addComponent<engine::SpriteScatter>(std::make_shared<engine::Sprite>());
    backdrop = &sky.addComponent<StarBackdrop>();
    backdrop->referenceHalfHeight = kFlightHalfHeight;
    backdrop->drift.assign(std::begin(kDrift), std::end(kDrift));
    // A fixed scatter of 300 stars over the tile, every tenth twinkling.
    uint32_t r = 12345;
    auto next = [&r] { return static_cast<float>((r = r * 1664525u + 1013904223u) >> 8) / float(1u << 24); };
    for (int i = 0; i < 300; ++i) {
      StarBackdrop::BackdropStar s;
      s.at = {next(), next()};
      s.size = 0.2f + 0.3f * next();
      s.depth = i % 3;
      if (i % 10 == 0) s.twinkle = 0.6f, s.twinkleRate = 2, s.phase = next() * 6;
      backdrop->stars.push_back(s);
    }
    frame();
  }

  void frame() { engine.runFrame(testing_support::kFrame); }

  /// Stars whose centre is on screen.
  int inView() const {
    const float h = camera->viewHalfHeight(), w = camera->halfWidth();
    int n = 0;
    for (const auto& p : scatter->points()) n += std::fabs(p.position.x) <= w && std::fabs(p.position.y) <= h;
    return n;
  }

  testing_support::LogCapture log;
  engine::Engine engine;
  engine::SceneObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  engine::SpriteScatter* scatter = nullptr;
  StarBackdrop* backdrop = nullptr;
};

struct Flight {
  const char* name;
  Vec2 velocity;     // world units a second
  float seconds;
  float halfHeight;  // the view's size at the end: the flight's, zoomed in, or the map's
};

class StarBackdropFlightTest : public StarBackdropTest, public ::testing::WithParamInterface<Flight> {};

TEST_P(StarBackdropFlightTest, TheSkyStaysFullAndStarsKeepTheirSizeOnScreen) {
  const int atStart = inView();
  ASSERT_GT(atStart, 100);
  const float startPixels = scatter->points()[7].size * camera->pixelsPerUnit();
  const Flight& f = GetParam();
  Vec3 at = cameraObject->position();
  for (int i = 0; i < static_cast<int>(f.seconds * 60); ++i) {
    at = at + Vec3(f.velocity * static_cast<float>(testing_support::kFrame));
    cameraObject->setPosition(at);
    frame();
  }
  camera->setOrthographicSize(f.halfHeight);
  frame();
  // As many stars on screen as at the start, give or take what a random scatter varies by.
  EXPECT_NEAR(inView(), atStart, atStart * 0.25) << f.name;
  EXPECT_NEAR(scatter->points()[7].size * camera->pixelsPerUnit(), startPixels, startPixels * 1e-3f) << f.name;
  // Every star rides with the camera, within the tile round the view.
  const float h = camera->viewHalfHeight(), m = 2 * backdrop->margin;
  for (const auto& p : scatter->points()) {
    ASSERT_LE(std::fabs(p.position.x), h * (std::max(backdrop->tileAspect, camera->aspect()) + m)) << f.name;
    ASSERT_LE(std::fabs(p.position.y), h * (1 + m)) << f.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flights, StarBackdropFlightTest,
    ::testing::Values(Flight{"three_minutes_of_cruise", {9, 2}, 180, kFlightHalfHeight},
                      Flight{"turbo_diagonal", {-40, 35}, 30, kFlightHalfHeight},
                      Flight{"zoomed_in", {0, 9}, 20, 15}, Flight{"map_zoomed_far_out", {300, -150}, 4, 600},
                      Flight{"a_jump_of_a_thousand_units_in_a_second", {1000, 800}, 1, 40}),
    [](const ::testing::TestParamInfo<Flight>& info) { return std::string(info.param.name); });

TEST_F(StarBackdropTest, FarLayersDriftLessThanNearOnesAsTheCameraMoves) {
  std::vector<Vec2> before;
  for (const auto& p : scatter->points()) before.push_back(p.position);
  constexpr float kStep = 0.5f;
  cameraObject->setPosition(cameraObject->position() + Vec3{kStep, -kStep, 0});
  frame();
  int checked = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const Vec2 moved = scatter->points()[i].position - before[i];
    if (std::fabs(moved.x) > 1 || std::fabs(moved.y) > 1) continue;  // wrapped round the tile
    // Camera-relative: the foreground slides back by the whole step, a layer by its drift of it.
    const float drift = kDrift[backdrop->stars[i].depth];
    EXPECT_NEAR(moved.x, -kStep * drift, 1e-3f) << "star " << i;
    EXPECT_NEAR(moved.y, kStep * drift, 1e-3f) << "star " << i;
    ++checked;
  }
  EXPECT_GT(checked, 290);
}

void expectSamePoints(const std::vector<engine::SpriteScatter::Point>& seen,
                      const std::vector<engine::SpriteScatter::Point>& expected, const char* what) {
  ASSERT_EQ(seen.size(), expected.size()) << what;
  for (size_t i = 0; i < seen.size(); ++i) {
    ASSERT_EQ(seen[i].position.x, expected[i].position.x) << what << ", star " << i;
    ASSERT_EQ(seen[i].position.y, expected[i].position.y) << what << ", star " << i;
    ASSERT_EQ(seen[i].size, expected[i].size) << what << ", star " << i;
    ASSERT_EQ(seen[i].tint.a, expected[i].tint.a) << what << ", star " << i;
  }
}

TEST_F(StarBackdropTest, PointsReadAfterUnreadFramesAreThoseOfTheLastFrame) {
  // A twin sky read every frame; this one is left unread (as headless) until the end.
  auto& twin = engine.instantiate(backdrop->object(), cameraObject);
  auto* twinScatter = twin.getComponent<engine::SpriteScatter>();
  for (int i = 0; i < 90; ++i) {
    cameraObject->setPosition(cameraObject->position() + Vec3{0.7f, -0.3f, 0});
    frame();
    ASSERT_FALSE(twinScatter->points().empty());
  }
  backdrop->setEnabled(false);
  const std::vector<engine::SpriteScatter::Point> last = twinScatter->points();
  expectSamePoints(scatter->points(), last, "read at the end");
  // Taken off, it goes on showing what it showed last, as does a copy made then.
  for (int i = 0; i < 30; ++i) frame();
  expectSamePoints(scatter->points(), last, "switched off");
  expectSamePoints(engine.instantiate(backdrop->object()).getComponent<engine::SpriteScatter>()->points(), last,
                   "copied");
}

TEST_F(StarBackdropTest, StarsTwinkleInStepsAndGoOnWhileTheGameIsPaused) {
  engine.time().setTimeScale(0);
  std::vector<float> seen;
  for (int i = 0; i < 120; ++i) {
    frame();
    seen.push_back(scatter->points()[0].tint.a);
  }
  float lo = 1, hi = 0;
  for (float a : seen) {
    lo = std::min(lo, a), hi = std::max(hi, a);
    // A few brightness steps only, so tinted copies are reused from frame to frame.
    const float step = (1 - a) / 0.6f * StarBackdrop::kBrightnessSteps;
    EXPECT_NEAR(step, std::round(step), 1e-3f);
  }
  EXPECT_GT(hi - lo, 0.3f);
  EXPECT_FLOAT_EQ(scatter->points()[1].tint.a, 1.0f);  // a star that does not twinkle
}

}  // namespace
