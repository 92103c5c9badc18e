// Power and level: thresholds, the bar's targets, parts coming and going, and the level the
// flight receives.

#include <limits>

#include "game/core/run_context.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace workshop_test {
namespace {

class PowerTest : public WorkshopTest {
 protected:
  // Makes the part on show worth `total` in all: the hull carries what the free colour does not.
  void showTotal(int32_t total) {
    item<_BodyItem>(bodyPanel, 1).power = total - kColours[0].power;
    frames(1);
  }
  float barTarget() {
    seconds(0.6);  // the bar tween has ended
    return power->powerBar->fillAmount();
  }
  // The workshop closes as the launch loads the ramp; returns the level the run then keeps.
  int32_t leaveForTheRamp() {
    engine->registerScene("Ramp", [](engine::Engine&) {});
    engine->loadScene("Ramp");
    frames(1);
    return RunContext::of(*engine).spaceshipLevel;
  }
};

struct LevelCase {
  const char* name;
  int32_t total;
  int32_t level;
  float target;  // before the image limits its fill to 1
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }


class LevelTest : public PowerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, TheTotalGivesTheLevelAndTheBar) {
  open();
  // Start elsewhere, so every case changes the total.
  showTotal(GetParam().total + 1);
  showTotal(GetParam().total);
  EXPECT_EQ(power->spaceshipPower, GetParam().total);
  EXPECT_EQ(power->spaceshipLevel, GetParam().level);
  EXPECT_NEAR(barTarget(), std::min(GetParam().target, 1.0f), 1e-5);
  EXPECT_EQ(power->levelTxt->text(), std::to_string(GetParam().level));
  EXPECT_EQ(power->powerTxt->text(), std::to_string(GetParam().total));
}

INSTANTIATE_TEST_SUITE_P(Thresholds10_20_30, LevelTest,
                         ::testing::Values(LevelCase{"Total9", 9, 1, 0.925f}, LevelCase{"Total10", 10, 2, 0.25f},
                                           LevelCase{"Total25", 25, 3, 0.625f}, LevelCase{"Total30", 30, 3, 1.0f},
                                           LevelCase{"Total40", 40, 3, 1.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerTest, AThresholdAddsItsHits) {
  open({.levels = {{5, 3, 2, 0}, {20, 0, 0, 0}}});
  EXPECT_EQ(power->powerList[0].calculatedLevelPower, 11);
}

TEST_F(PowerTest, AThresholdBeyondRangeIsHeldAtTheLargestValue) {
  open({.levels = {{std::numeric_limits<int32_t>::max(), 2, std::numeric_limits<int32_t>::max(), 0}}});
  EXPECT_EQ(power->powerList[0].calculatedLevelPower, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(power->spaceshipLevel, 1);
}

TEST_F(PowerTest, TwoEqualThresholdsGiveAFullBarInsteadOfDividingByZero) {
  open({.levels = {{10, 0, 0, 0}, {10, 0, 0, 0}}});
  showTotal(10);  // on both thresholds at once: 0 / 0
  EXPECT_EQ(power->spaceshipLevel, 2);
  EXPECT_FLOAT_EQ(barTarget(), 1.0f);
}

TEST_F(PowerTest, PreviewedSideRocketsCountUntilTheyAreGone) {
  open({.coins = 0});
  const int32_t start = power->spaceshipPower;
  EXPECT_EQ(start, kHulls[0].power + kColours[0].power);
  switchTo(2);  // previews side rockets 1
  EXPECT_EQ(power->spaceshipPower, start + kRockets[0].power);
  market->cancelTransaction();
  seconds(1.6);
  EXPECT_EQ(power->spaceshipPower, start);
}

TEST_F(PowerTest, TheFlightReceivesTheLevelOfTheWorkshopItLeaves) {
  open();
  showTotal(15);
  ASSERT_EQ(power->spaceshipLevel, 2);
  EXPECT_EQ(RunContext::of(*engine).spaceshipLevel, 0);
  EXPECT_EQ(leaveForTheRamp(), 2);
}

TEST_F(PowerTest, TheFlightGetsOnlyThePartsOwnedOrFreeWhileAPreviewShowsMore) {
  open({.coins = 0, .saved = SpaceshipItem{2, 1, -1, -1}, .owned = {BodyItem{2, "", "", kHulls[1].value, kHulls[1].power}}});
  ASSERT_EQ(power->spaceshipLevel, 1);  // hull 2 and the free colour
  switchTo(2);                          // side rockets 1, not owned, on show
  ASSERT_EQ(power->spaceshipLevel, 2);  // the preview the advice reads
  EXPECT_EQ(leaveForTheRamp(), 1);
}

}  // namespace
}  // namespace workshop_test
