/*
 * Makes received bytes fit for a log line: printable decodes one UTF-8 sequence at a time and
 * keeps it or writes '?', and a decoded length of 0 makes it take a single byte and try again at
 * the next.
 */
#include "engine/printable.h"

#include <cstdint>

namespace engine {

size_t decodeUtf8(std::string_view s, char32_t& cp) {
  // Reads the first byte unchecked, so `s` must not be empty; printable's loop condition ensures
  // that.
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t length = 0;
  char32_t lowest = 0;
  if ((b0 & 0xE0) == 0xC0) length = 2, cp = b0 & 0x1F, lowest = 0x80;
  else if ((b0 & 0xF0) == 0xE0) length = 3, cp = b0 & 0x0F, lowest = 0x800;
  else if ((b0 & 0xF8) == 0xF0) length = 4, cp = b0 & 0x07, lowest = 0x10000;
  else return 0;
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms pass the bit tests above: C0 80 decodes to 0, below the two-byte lowest of
  // 0x80, and is refused here.
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool breaksOrDisguises(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

std::string printable(std::string_view text, size_t maximum) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    char32_t cp = 0;
    const size_t length = decodeUtf8(text.substr(at), cp);
    const size_t taken = length == 0 ? 1 : length;
    // The limit counts input bytes: with a maximum of 4, "abc" and a two-byte letter stop at 3 + 2
    // > 4, giving "abc...".
    if (at + taken > maximum) break;
    if (length == 0 || breaksOrDisguises(cp)) out += '?';
    else out.append(text.substr(at, length));
    at += taken;
  }
  if (at < text.size()) out += "...";
  return out;
}

}  // namespace engine
