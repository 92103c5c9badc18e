// Prints the EBU R128 integrated loudness (LUFS) of a clip as the game plays it: mono 16-bit
// samples on standard input (sox ... -t raw -), heard on both speakers. The build levels spoken
// clips by it, so every language's voice is heard equally loud whatever its timbre and pauses.
//
//   clip_loudness RATE < samples
#include <ebur128.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const long rate = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (rate < 8000 || rate > 192000) {
    std::fprintf(stderr, "usage: %s RATE < mono 16-bit samples\n", argv[0]);
    return 2;
  }
  ebur128_state* meter = ebur128_init(1, static_cast<unsigned long>(rate), EBUR128_MODE_I);
  if (!meter || ebur128_set_channel(meter, 0, EBUR128_DUAL_MONO) != EBUR128_SUCCESS) return 1;
  std::vector<short> block(4096);
  size_t n = 0;
  while ((n = std::fread(block.data(), sizeof(short), block.size(), stdin)) > 0) ebur128_add_frames_short(meter, block.data(), n);
  double lufs = -HUGE_VAL;
  const bool measured = ebur128_loudness_global(meter, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs);
  ebur128_destroy(&meter);
  if (!measured) {
    std::fprintf(stderr, "%s: the clip is silent\n", argv[0]);
    return 1;
  }
  std::printf("%.2f\n", lufs);
  return 0;
}
