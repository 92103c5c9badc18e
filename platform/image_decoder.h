#pragma once
// Pictures from the network: PNG and JPEG only, and never larger than the game can show.
//
// The size is read from the file's own header before anything is decoded, so a small file
// that claims a huge picture is refused without allocating it; a JPEG's scans are counted the
// same way, so a small file of thousands of scans cannot keep a decoder busy for seconds.
// Decoders run on the HTTP worker thread, one picture at a time, and keep no state.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Texture;

enum class ImageFormat { Unknown, Png, Jpeg };

/// Width and height in pixels.
struct ImageSize {
  int width = 0;
  int height = 0;
};

/// Largest picture accepted from the network, per side.
inline constexpr int kMaxImageSide = 512;
/// Most scans a JPEG may have: a progressive colour picture from a usual encoder has 10 or so,
/// and each scan costs a pass over the whole picture.
inline constexpr int kMaxJpegScans = 16;

/// The format by the file's signature.
ImageFormat imageFormat(std::string_view bytes);
/// The size written in a PNG's header chunk or a JPEG's frame header; none when unreadable.
std::optional<ImageSize> readImageSize(std::string_view bytes);
/// The number of scans (start-of-scan segments) in JPEG bytes, counted up to `stopAfter`.
int countJpegScans(std::string_view bytes, int stopAfter = kMaxJpegScans + 1);

/// Turns downloaded bytes into a texture.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  /// The texture, or null with `error` set.
  virtual std::shared_ptr<Texture> decode(std::string_view bytes, std::string& error) const = 0;
};

/// The headless decoder: checks the format and size and keeps only the size (no pixels).
class SizeOnlyImageDecoder : public ImageDecoder {
 public:
  std::shared_ptr<Texture> decode(std::string_view bytes, std::string& error) const override;
};

/// The checks every decoder makes first: PNG or JPEG, readable size, at most kMaxImageSide a
/// side, and for a JPEG at most kMaxJpegScans scans.
std::optional<ImageSize> checkImage(std::string_view bytes, std::string& error);

}  // namespace engine
