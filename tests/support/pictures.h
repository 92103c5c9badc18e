#pragma once
// Bytes of the pictures network tests serve: just enough of a PNG or JPEG for its header to tell
// its size, and whole progressive JPEGs of as many scans as a test wants.

#include <cstdint>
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

/// A real grey `side` x `side` progressive JPEG (side a multiple of 8, at most 1024) of one DC scan
/// and `acScans` AC scans that each skip every block with one end-of-band run: about 12 bytes a
/// scan, while a decoder walks every block in each. 41,612 AC scans make the 500 KB icon that
/// once took SDL_image seconds.
inline std::string progressiveJpeg(int side, int acScans) {
  const int blocks = (side / 8) * (side / 8);
  int run = 0;  // the end-of-band run symbol covering `blocks` blocks: 2^run + extra bits
  while ((2 << run) <= blocks) ++run;
  const int extra = blocks - (1 << run);
  std::string b("\xFF\xD8", 2);
  b += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');  // every quantiser 1
  b += std::string("\xFF\xC2\x00\x0B\x08", 5);                            // progressive frame, 8 bits
  for (int v : {side, side}) b += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
  b += std::string("\x01\x01\x11\x00", 4);                                  // one component, table 0
  // DC table: one code "0" for "no difference"; AC table: one code "0" for the run.
  b += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string(1, '\x00');
  b += std::string("\xFF\xC4\x00\x14\x10\x01", 6) + std::string(15, '\0') + std::string(1, static_cast<char>(run << 4));
  // The DC scan: one 0 bit a block, padded with 1 bits.
  b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
  b += std::string(static_cast<size_t>(blocks / 8), '\0');
  if (blocks % 8) b += static_cast<char>(0xFF >> (blocks % 8));
  // Each AC scan of coefficients 1 to 63: the run's code bit, its extra bits, padding.
  uint32_t bits = static_cast<uint32_t>(extra);  // after a leading 0, `run` bits
  const int used = 1 + run;
  const int padded = (used + 7) / 8 * 8;
  bits = (bits << (padded - used)) | ((1u << (padded - used)) - 1);
  std::string data;
  for (int shift = padded - 8; shift >= 0; shift -= 8) data += static_cast<char>((bits >> shift) & 0xFF);
  for (int i = 0; i < acScans; ++i) b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00", 10) + data;
  return b + std::string("\xFF\xD9", 2);
}

}  // namespace testing_support
