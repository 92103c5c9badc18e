#pragma once
// The last stage of the mix, on the sum of every sound: a make-up gain, then a look-ahead
// limiter that keeps the true peak (between samples too) under a ceiling, so that sounds
// played together never clip however loud the make-up gain makes them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

class MixBus {
 public:
  /// A bus for interleaved 16-bit frames of `channels` channels at `sampleRate`.
  MixBus(int sampleRate, int channels, float makeUpDb, float ceilingDbtp);

  /// Applies the make-up gain and the limiter in place; the output lags the input by latencyFrames().
  void process(int16_t* samples, size_t frames);

  /// Interleaved channels of a frame.
  size_t channels() const { return static_cast<size_t>(channels_); }
  /// Frames by which the output lags the input (the limiter looks this far ahead).
  size_t latencyFrames() const { return delay_; }
  /// The limiter's gain on the frame last written (1: not limiting).
  float limiterGain() const { return lastGain_; }

 private:
  float truePeak(const float* frame);

  int channels_;
  float makeUp_;
  float ceiling_;
  float release_;  // share of the way back to full gain per frame
  size_t look_;    // frames the gain takes to come down ahead of a peak
  size_t hold_;    // frames a peak holds the gain down
  size_t delay_;   // frames the sound is held back so the gain is down before the peak

  // Per channel, the last inputs (after the make-up gain) for the oversampled peak.
  static constexpr size_t kTaps = 8;
  std::vector<std::array<float, kTaps>> history_;
  std::vector<float> frame_;  // the frame being processed, after the make-up gain

  std::vector<float> delayed_;  // ring of delayed frames (interleaved)
  size_t delayAt_ = 0;

  float envelope_ = 1;           // required gain with its release
  std::vector<float> holdRing_;  // envelope of the last hold_ frames (their minimum holds)
  size_t holdAt_ = 0;

  std::vector<float> averageRing_;  // held gains of the last look_ frames
  size_t averageAt_ = 0;
  double averageSum_ = 0;
  float lastGain_ = 1;
};

}  // namespace engine::sdl
