/*
 * Converts colours between float channels and hexadecimal text; each channel becomes one of 256
 * steps, so printing a parsed colour gives the same bytes back.
 */
#include "engine/math.h"

#include <cstdio>

namespace engine {

namespace {
int channelByte(float v) { return static_cast<int>(std::lround(clamp01(v) * 255.0f)); }
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Rgba::toHex() const {
  // Nine characters and the terminating null fill the buffer exactly.
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", channelByte(r), channelByte(g), channelByte(b),
                channelByte(a));
  return buf;
}

std::optional<Rgba> Rgba::fromHex(std::string_view text) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  float c[4] = {1, 1, 1, 1};
  // Nine characters give i = 0 to 3; seven give 0 to 2, leaving alpha at 1.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hexDigit(text[1 + i * 2]), lo = hexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Rgba{c[0], c[1], c[2], c[3]};
}

}  // namespace engine
