// Easing curves: exact end points, the library's shapes in between, names from scene data.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

// Exercises the easing curves: the ends of every listed curve, a few sampled points against
// written-out formulas, the lookup from text, and a real tween run to its target with each curve.
// Two of the tests loop over this one list, so a curve absent from it is covered by neither. The
// last test moves the fixture's object through whole frames, while the others call the functions
// directly.
const std::vector<Ease> kAllCurves = {
    Ease::Linear,    Ease::InQuad,    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart,  Ease::OutQuart,    Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint, Ease::InSine,   Ease::OutSine,     Ease::InOutSine,  Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce, Ease::InBack,  Ease::OutBack,     Ease::InOutBack,  Ease::InElastic,  Ease::OutElastic,
    Ease::InOutElastic,
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtExactlyOne) {
  for (Ease e : kAllCurves) {
    SCOPED_TRACE(static_cast<int>(e));
    // Compared without tolerance, so the ends have to be pinned: the out-expo formula alone gives
    // 1 - 2^-10, about 0.99902, at 1.
    EXPECT_EQ(ease(e, 0.0f), 0.0f);
    EXPECT_EQ(ease(e, 1.0f), 1.0f);
    EXPECT_EQ(ease(e, -0.5f), 0.0f) << "before the start holds the start";
    EXPECT_EQ(ease(e, 1.5f), 1.0f) << "after the end holds the end";
  }
}

TEST(Ease, MidpointsFollowThePennerFormulas) {
  struct Case {
    Ease curve;
    float t;
    float expected;
  };
  // Worked out, out-expo at 0.5 is 0.96875 and out-bounce is 7.5625 * 0.04545^2 + 0.75, about
  // 0.7656.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.curve));
    EXPECT_NEAR(ease(c.curve, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, SceneDataNamesInEitherSpelling) {
  EXPECT_EQ(easeNamed("linear"), Ease::Linear);
  EXPECT_EQ(easeNamed("easeOutExpo"), Ease::OutExpo);
  EXPECT_EQ(easeNamed("ease-in-out-quad"), Ease::InOutQuad);
  EXPECT_EQ(easeNamed("easeOutBounce"), Ease::OutBounce);
  EXPECT_EQ(easeNamed("outCirc"), Ease::OutCirc);
  // An unknown name yields an empty optional instead of a default curve, so a caller can tell a
  // misspelling from linear.
  EXPECT_EQ(easeNamed("wobbly"), std::nullopt);
  EXPECT_EQ(easeNamed(""), std::nullopt);
}

// Ease-out-expo gives 0.999 at 1 by its formula; a finished tween is on its target all the same.
TEST_F(TweenTest, EveryCurveLandsExactlyOnTheTarget) {
  for (Ease e : kAllCurves) {
    SCOPED_TRACE(static_cast<int>(e));
    // The previous round left the object on the target, so without this reset later curves would
    // have no distance to cover.
    obj.setPosition({0.1f, -3.7f, 0});
    tween::moveTo(obj, {.x = 7.3f, .y = 2.9f}, {.time = 0.5f, .ease = e});
    run(0.5);
    EXPECT_EQ(obj.position(), Vec3(7.3f, 2.9f, 0));
    EXPECT_FALSE(tween::hasTween(obj));
    engine.runFrame(tween_test::kStep);  // the finished Tweener goes at the end of the frame
  }
}

}  // namespace
