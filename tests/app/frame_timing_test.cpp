// Frame pacing on displays of any rate, and the numbers --stats prints.
#include <gtest/gtest.h>

#include <cmath>

#include "app/spacegame/frame_pacer.h"
#include "app/spacegame/frame_stats.h"

namespace {

// A display that is ready every `vblank` seconds: a frame that takes `work` seconds is shown at
// the next refresh (or at once without vsync), then the pacer's wait runs.
double paceFrames(double vblank, double work, int frames, bool vsync) {
  spacegame::FramePacer pacer(1.0 / 60);
  double now = 0, first = 0;
  for (int i = 0; i < frames; ++i) {
    pacer.frameStarted(now);
    if (i == 0) first = now;
    now += work;
    if (vsync) now = std::ceil(now / vblank - 1e-9) * vblank;
    now += pacer.waitBeforeNextFrame(now);
  }
  return (frames - 1) / (now - first - (1.0 / 60));  // frames per second between the first and the last start
}

TEST(FramePacer, HoldsSixtyFramesASecondOnFastAndUnknownDisplays) {
  EXPECT_NEAR(paceFrames(1.0 / 144, 0.004, 600, false), 60, 0.1) << "144 Hz, vsync off";
  EXPECT_NEAR(paceFrames(1.0 / 240, 0.002, 600, false), 60, 0.1) << "240 Hz";
  EXPECT_NEAR(paceFrames(1.0 / 60, 0.005, 600, true), 60, 0.1) << "60 Hz with vsync: no extra wait needed";
  EXPECT_NEAR(paceFrames(1.0 / 59.94, 0.005, 600, true), 59.94, 0.1) << "59.94 Hz: vsync leads, no stutter";
}

TEST(FramePacer, AStallStartsAfreshInsteadOfRushing) {
  spacegame::FramePacer pacer(0.1);
  pacer.frameStarted(0);
  EXPECT_DOUBLE_EQ(pacer.waitBeforeNextFrame(0.03), 0.07);
  pacer.frameStarted(0.5);  // a stall of four frames
  EXPECT_NEAR(pacer.waitBeforeNextFrame(0.52), 0.08, 1e-12) << "the next frame a whole period on, not at once";
  pacer.frameStarted(0.6);
  EXPECT_NEAR(pacer.waitBeforeNextFrame(0.6), 0.1, 1e-12);
}

TEST(FrameStats, CountsFramesPerSecondAndThe99thPercentile) {
  spacegame::FrameStats stats;
  EXPECT_EQ(stats.framesPerSecond(), 0);
  EXPECT_EQ(stats.percentile99(), 0);
  for (int i = 0; i < 197; ++i) stats.add(0.016);
  stats.add(0.100);
  stats.add(0.050);
  stats.add(0.080);  // three slow frames of 200: 99 % of frames stay within the fastest of them
  EXPECT_NEAR(stats.framesPerSecond(), 200 / (197 * 0.016 + 0.23), 1e-9);
  EXPECT_DOUBLE_EQ(stats.percentile99(), 0.050);
  EXPECT_NE(stats.summary().find("50.0 ms"), std::string::npos) << stats.summary();
}

}  // namespace
