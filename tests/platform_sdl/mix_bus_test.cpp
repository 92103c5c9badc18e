// The last stage of the mix: the make-up gain reaches the speakers whole, and however loud the sum
// gets, its peaks (between samples too) stay under the ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/mix_bus.h"

namespace {

constexpr int kRate = 44100;

// Interleaved stereo of a tone at `hz` and `amplitude` (of full scale).
std::vector<int16_t> tone(double hz, double amplitude, double seconds, double phase = 0) {
  std::vector<int16_t> s;
  for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / kRate + phase)));
    s.push_back(v);
    s.push_back(v);
  }
  return s;
}

// The true peak as a meter reads it: four times oversampled through a long windowed sinc.
double truePeakDb(const std::vector<int16_t>& s) {
  double peak = 0;
  const size_t frames = s.size() / 2;
  for (size_t i = 16; i + 16 < frames; ++i)
    for (double f : {0.0, 0.25, 0.5, 0.75}) {
      double v = 0;
      for (int k = -15; k <= 16; ++k) {
        const double d = f - k;
        const double sinc = std::abs(d) < 1e-9 ? 1 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
        const double w = 0.5 * (1 + std::cos(std::numbers::pi * d / 16.5));
        v += s[(i + static_cast<size_t>(k)) * 2] / 32768.0 * sinc * w;
      }
      peak = std::max(peak, std::abs(v));
    }
  return 20 * std::log10(peak);
}

TEST(MixBus, AQuietSumGetsTheMakeUpGainAndNothingElse) {
  engine::sdl::MixBus bus(kRate, 2, 12, -1);
  auto s = tone(440, 0.05, 0.5);
  const auto in = s;
  bus.process(s.data(), s.size() / 2);
  const size_t lag = bus.latencyFrames() * 2;
  for (size_t i = 2000; i < in.size() - lag; i += 97)
    EXPECT_NEAR(s[i + lag], in[i] * std::pow(10.0, 12 / 20.0), 2.0) << i;
  EXPECT_FLOAT_EQ(bus.limiterGain(), 1.0f);
}

struct LoudCase {
  const char* name;
  double hz, amplitude, phase;
};

class MixBusLimits : public testing::TestWithParam<LoudCase> {};

TEST_P(MixBusLimits, TheTruePeakStaysUnderTheCeiling) {
  const LoudCase c = GetParam();
  engine::sdl::MixBus bus(kRate, 2, 12, -1);
  auto s = tone(c.hz, c.amplitude, 0.4, c.phase);
  // Sounds that start together: a sudden jump from silence to the loudest.
  std::vector<int16_t> sum(4410 * 2, 0);
  sum.insert(sum.end(), s.begin(), s.end());
  // In blocks of the device's size, as SDL hands them over.
  for (size_t at = 0; at < sum.size(); at += 2048) bus.process(sum.data() + at, std::min<size_t>(1024, (sum.size() - at) / 2));
  EXPECT_LE(truePeakDb(sum), -1.0) << c.name;
  EXPECT_GT(truePeakDb(sum), -3.0) << c.name << ": limited, not crushed";
}

INSTANTIATE_TEST_SUITE_P(Tones, MixBusLimits,
                         testing::Values(LoudCase{"low_hum", 110, 0.5, 0}, LoudCase{"voice_band", 1000, 0.9, 0},
                                         // a tone at a quarter of the rate peaks between its samples
                                         LoudCase{"between_samples", 11025, 0.7, std::numbers::pi / 4}),
                         [](const testing::TestParamInfo<LoudCase>& info) { return std::string(info.param.name); });

}  // namespace
