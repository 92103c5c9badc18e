/*
 * Recognises PNG and JPEG by their leading bytes and reads the picture's dimensions straight from
 * the headers, without decoding pixels. checkImage puts the tests in order, signature, size, side
 * limit and then JPEG scan count, and the decoder builds a texture only from a size that passed
 * them. The parsers share no state: they work on the caller's view and test its length before they
 * index into it.
 */
#include "platform/image_decoder.h"

#include <cstdint>

#include "engine/art.h"

namespace engine {

namespace {

// The caller must make sure that at + 3 lies inside the view, as operator[] does not check. The
// cast to unsigned char comes first because plain char may be signed: 0xFF would then widen to
// 0xFFFFFFFF and swamp the other bytes in the OR.
uint32_t bigEndian32(std::string_view b, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

uint32_t bigEndian16(std::string_view b, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1]));
}

std::optional<ImageSize> pngSize(std::string_view b) {
  // Signature (8), then the IHDR chunk: length (4), type (4), width (4), height (4).
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  const uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
  // The fields are unsigned 32-bit, so anything above 0x7FFFFFFF is refused before the casts
  // below, which would otherwise turn it into a negative int.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageSize> jpegSize(std::string_view b) {
  // Walk the marker segments after SOI until a start-of-frame header gives the size.
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      // Steps one byte, not two, because the second 0xFF may itself open the marker: FF FF C0 is
      // read as marker C0 on the next pass.
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan data before any frame
    const uint32_t length = bigEndian16(b, at + 2);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC fall inside the range but are not frame headers (Huffman tables, a reserved
    // code and arithmetic conditioning), so they are skipped by length like any other segment.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The loop test vouches for four bytes only. Marker (2), length (2) and precision (1) put
      // the height at offset 5 and the width at 7, so nine bytes are needed.
      if (at + 9 > b.size()) return std::nullopt;
      const uint32_t h = bigEndian16(b, at + 5), w = bigEndian16(b, at + 7);
      if (w == 0 || h == 0) return std::nullopt;
      return ImageSize{static_cast<int>(w), static_cast<int>(h)};
    }
    // The length counts its own two bytes but not the marker's: a segment of length 16 moves on by
    // 18.
    at += 2 + length;
  }
  return std::nullopt;
}

bool isRestartMarker(unsigned char marker) { return marker >= 0xD0 && marker <= 0xD7; }

}  // namespace

// Malformed or cut-off data is no error here: the count reached so far is returned. With the
// default stopAfter of 17, the walk ends as soon as the limit of 16 is known to be passed.
int countJpegScans(std::string_view b, int stopAfter) {
  // Marker segments carry their length; the entropy-coded data after a scan header runs to the
  // next marker that is neither a stuffed 0xFF00 nor a restart marker.
  int scans = 0;
  size_t at = 2;
  while (at + 2 <= b.size() && scans < stopAfter) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return scans;
    const auto marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD9) return scans;
    if (marker == 0xD8 || isRestartMarker(marker) || marker == 0x01) {
      at += 2;
      continue;
    }
    if (at + 4 > b.size()) return scans;
    at += 2 + bigEndian16(b, at + 2);
    if (marker != 0xDA) continue;
    ++scans;
    // Leaves `at` on the 0xFF of the next marker for the outer loop to read. If there is none, it
    // stops at the last byte and the outer condition ends the walk.
    while (at + 1 < b.size()) {
      const auto next = static_cast<unsigned char>(b[at + 1]);
      if (static_cast<unsigned char>(b[at]) == 0xFF && next != 0x00 && !isRestartMarker(next)) break;
      ++at;
    }
  }
  return scans;
}

ImageFormat imageFormat(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
  // The third byte is the 0xFF opening the first segment after SOI, which is why both JPEG walks
  // can start at offset 2.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

std::optional<ImageSize> readImageSize(std::string_view bytes) {
  switch (imageFormat(bytes)) {
    case ImageFormat::Png: return pngSize(bytes);
    case ImageFormat::Jpeg: return jpegSize(bytes);
    case ImageFormat::Unknown: break;
  }
  return std::nullopt;
}

std::optional<ImageSize> checkImage(std::string_view bytes, std::string& error) {
  if (imageFormat(bytes) == ImageFormat::Unknown) {
    error = "not a PNG or JPEG picture";
    return std::nullopt;
  }
  const auto size = readImageSize(bytes);
  if (!size) {
    error = "the picture's size cannot be read";
    return std::nullopt;
  }
  // The limit itself is allowed: 512x512 passes, 513x10 is refused.
  if (size->width > kMaxImageSide || size->height > kMaxImageSide) {
    error = "the picture is " + std::to_string(size->width) + "x" + std::to_string(size->height) +
            " pixels, more than " + std::to_string(kMaxImageSide) + " a side";
    return std::nullopt;
  }
  // Comes last because it may walk the whole file, while the tests above read only headers.
  if (imageFormat(bytes) == ImageFormat::Jpeg && countJpegScans(bytes) > kMaxJpegScans) {
    error = "the picture has more than " + std::to_string(kMaxJpegScans) + " scans";
    return std::nullopt;
  }
  return size;
}

std::shared_ptr<Texture> SizeOnlyImageDecoder::decode(std::string_view bytes, std::string& error) const {
  const auto size = checkImage(bytes, error);
  if (!size) return nullptr;
  auto texture = std::make_shared<Texture>();
  texture->width = size->width;
  texture->height = size->height;
  return texture;
}

}  // namespace engine
