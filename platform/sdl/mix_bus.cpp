#include "platform/sdl/mix_bus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::sdl {

namespace {

constexpr float kLookAheadSeconds = 0.0015f;  // short enough to be unheard, long enough for a soft attack
constexpr float kReleaseSeconds = 0.2f;       // the gain comes back without pumping
constexpr int kPhases = 3;                    // points between two samples: four times oversampled

float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// Windowed-sinc taps that interpolate a point `f` of the way from history[3] to history[4].
std::array<float, 8> interpolationTaps(float f) {
  std::array<float, 8> taps{};
  float sum = 0;
  for (size_t m = 0; m < taps.size(); ++m) {
    const float d = f - (static_cast<float>(m) - 3.0f);
    const float x = std::numbers::pi_v<float> * d;
    const float sinc = std::abs(d) < 1e-6f ? 1.0f : std::sin(x) / x;
    const float window = 0.5f * (1.0f + std::cos(x / 4.0f));
    taps[m] = sinc * window;
    sum += taps[m];
  }
  for (float& t : taps) t /= sum;  // a steady level passes unchanged
  return taps;
}

const std::array<std::array<float, 8>, kPhases>& phases() {
  static const std::array<std::array<float, 8>, kPhases> taps = {
      interpolationTaps(0.25f), interpolationTaps(0.5f), interpolationTaps(0.75f)};
  return taps;
}

}  // namespace

MixBus::MixBus(int sampleRate, int channels, float makeUpDb, float ceilingDbtp)
    : channels_(std::max(1, channels)),
      makeUp_(dbToGain(makeUpDb)),
      // The interpolated peak can read a little under the true one: keep half a decibel spare.
      ceiling_(dbToGain(ceilingDbtp - 0.5f)),
      release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))),
      look_(std::max<size_t>(1, static_cast<size_t>(kLookAheadSeconds * static_cast<float>(sampleRate)))),
      // The peak of a frame is known four frames late (the interpolation's reach), so the hold
      // and the delay reach that much further: the whole average is down when the peak plays.
      hold_(look_ + 6),
      delay_(look_ + 5),
      history_(static_cast<size_t>(channels_)),
      frame_(static_cast<size_t>(channels_), 0.0f),
      delayed_(delay_ * static_cast<size_t>(channels_), 0.0f),
      holdRing_(hold_, 1.0f),
      averageRing_(look_, 1.0f),
      averageSum_(static_cast<double>(look_)) {
  for (auto& h : history_) h.fill(0.0f);
}

float MixBus::truePeak(const float* frame) {
  float peak = 0;
  for (size_t c = 0; c < history_.size(); ++c) {
    auto& h = history_[c];
    std::rotate(h.begin(), h.begin() + 1, h.end());
    h.back() = frame[c];
    peak = std::max(peak, std::abs(frame[c]));
    for (const auto& taps : phases()) {
      float v = 0;
      for (size_t m = 0; m < kTaps; ++m) v += taps[m] * h[m];
      peak = std::max(peak, std::abs(v));
    }
  }
  return peak;
}

void MixBus::process(int16_t* samples, size_t frames) {
  const size_t n = static_cast<size_t>(channels_);
  float* frame = frame_.data();
  for (size_t f = 0; f < frames; ++f) {
    int16_t* s = samples + f * n;
    for (size_t c = 0; c < n; ++c) frame[c] = static_cast<float>(s[c]) / 32768.0f * makeUp_;

    const float peak = truePeak(frame);
    const float needed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    envelope_ = std::min(needed, envelope_ + (1.0f - envelope_) * release_);
    holdRing_[holdAt_] = envelope_;
    holdAt_ = (holdAt_ + 1) % hold_;
    const float held = *std::min_element(holdRing_.begin(), holdRing_.end());
    averageSum_ += static_cast<double>(held) - averageRing_[averageAt_];
    averageRing_[averageAt_] = held;
    averageAt_ = (averageAt_ + 1) % look_;
    const float gain = std::min(1.0f, static_cast<float>(averageSum_ / static_cast<double>(look_)));
    lastGain_ = gain;

    float* slot = delayed_.data() + delayAt_ * n;
    for (size_t c = 0; c < n; ++c) {
      const float out = slot[c] * gain;
      slot[c] = frame[c];
      s[c] = static_cast<int16_t>(std::clamp(std::lround(out * 32768.0f), -32768L, 32767L));
    }
    delayAt_ = (delayAt_ + 1) % delay_;
  }
}

}  // namespace engine::sdl
