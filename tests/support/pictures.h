#pragma once
// Bytes of the pictures network tests serve: just enough of a PNG or JPEG for its header to tell its size.

#include <string>

namespace testing_support {

/// A PNG signature and header chunk claiming `width` x `height` pixels (no pixel data).
inline std::string pngHeader(int width, int height) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  b += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (int v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
  b += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  return b;
}

/// A JPEG start, an APP0 segment and a baseline frame header claiming `width` x `height` pixels.
inline std::string jpegHeader(int width, int height) {
  std::string b("\xFF\xD8", 2);
  b += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  b += std::string("\xFF\xC0\x00\x11\x08", 5);
  b += static_cast<char>((height >> 8) & 0xFF);
  b += static_cast<char>(height & 0xFF);
  b += static_cast<char>((width >> 8) & 0xFF);
  b += static_cast<char>(width & 0xFF);
  b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  return b;
}

}  // namespace testing_support
