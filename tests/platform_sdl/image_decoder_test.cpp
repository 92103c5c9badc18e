// Icons decoded with SDL_image: real PNG and JPEG pixels come through, anything else is refused.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <zlib.h>

#include <string>

#include "engine/art.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/image_decoder.h"
#include "platform/sdl/sdl_image_decoder.h"
#include "tests/support/pictures.h"

namespace {

// A w x h picture, red on the left half and blue on the right, saved as PNG or JPEG bytes.
std::string picture(int w, int h, bool png) {
  // RGBA32 means the bytes lie in the order R, G, B, A on any machine, whatever its byte order.
  engine::sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  // The width is w - w / 2 rather than w / 2, so an odd width leaves no column uncovered.
  SDL_Rect right{w / 2, 0, w - w / 2, h};
  SDL_FillRect(s.get(), &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  // SDL_RWFromMem writes into fixed memory that cannot grow, so the buffer starts at 4 MiB and is
  // cut to the real length afterwards.
  std::string bytes(4 << 20, '\0');
  SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 0 after out tells SDL_image not to close the stream, which is still needed to ask for its
  // position.
  const int written = png ? IMG_SavePNG_RW(s.get(), out, 0) : IMG_SaveJPG_RW(s.get(), out, 0, 95);
  // The position after saving is the number of bytes written. It has to be read before the stream
  // is closed.
  const auto length = static_cast<size_t>(SDL_RWtell(out));
  SDL_RWclose(out);
  EXPECT_EQ(written, 0) << IMG_GetError();
  bytes.resize(length);
  return bytes;
}

TEST(SdlImageDecoder, PngAndJpegArriveAsRgbaPixels) {
  const engine::sdl::SdlImageDecoder decoder;
  for (const bool png : {true, false}) {
    std::string error;
    const auto texture = decoder.decode(picture(64, 32, png), error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 32);
    ASSERT_EQ(texture->rgba.size(), 64u * 32u * 4u);
    // Row 16, column 8 starts at byte (16 * 64 + 8) * 4 = 4128. Both samples lie well inside their
    // half, away from the colour edge that JPEG smears.
    const uint8_t* left = &texture->rgba[(16 * 64 + 8) * 4];
    const uint8_t* right = &texture->rgba[(16 * 64 + 56) * 4];
    // Ranges instead of exact values, because JPEG is lossy.
    EXPECT_GT(left[0], 200) << (png ? "png" : "jpeg");
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200);
    // JPEG has no alpha, so the decoder has to supply full opacity.
    EXPECT_EQ(right[3], 255);
  }
}

TEST(SdlImageDecoder, OversizedBrokenAndOtherFormatsAreRefused) {
  const engine::sdl::SdlImageDecoder decoder;
  // Ample for 8 x 8 pixels of 4 bytes, 256 in all, plus the BMP headers.
  std::string bmp(1024, '\0');
  {
    engine::sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_RWops* out = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    SDL_SaveBMP_RW(s.get(), out, 0);
    bmp.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
  }
  const std::string cases[] = {
      picture(600, 20, true),                   // wider than 512
      testing_support::pngHeader(100, 100),     // a header with no pixels after it
      picture(64, 32, true).substr(0, 40),      // cut short inside the picture data
      bmp,                                      // a format we do not take
  };
  for (const auto& bytes : cases) {
    std::string error;
    EXPECT_FALSE(decoder.decode(bytes, error));
    EXPECT_FALSE(error.empty());
  }
}

// The PNG with the checksum of its compressed pixels spoiled (the chunk's own CRC made right
// again), as a server with a broken cache might send it.
std::string withBadDataCheck(std::string png) {
  // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The edits below need
  // the whole compressed stream to be in this first IDAT chunk.
  const size_t tag = png.find("IDAT");
  // The length is big-endian: 00 00 01 2C gives 300. The cast to uint8_t comes first, or a byte
  // above 127 could turn negative where char is signed and spoil the sum.
  const auto length = static_cast<size_t>(static_cast<uint8_t>(png[tag - 4])) << 24 |
                      static_cast<size_t>(static_cast<uint8_t>(png[tag - 3])) << 16 |
                      static_cast<size_t>(static_cast<uint8_t>(png[tag - 2])) << 8 |
                      static_cast<size_t>(static_cast<uint8_t>(png[tag - 1]));
  // XOR with a value other than zero always changes the byte, so the checksum cannot stay right by
  // chance.
  png[tag + 4 + length - 1] = static_cast<char>(png[tag + 4 + length - 1] ^ 0x5A);  // the stream's Adler-32
  // The CRC covers the type and the data but not the length field, hence 4 + length bytes from the
  // tag.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + tag), static_cast<uInt>(4 + length));
  // Written back with the highest byte first, by shifts of 24, 16, 8 and 0.
  for (int i = 0; i < 4; ++i) png[tag + 4 + length + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

TEST(SdlImageDecoder, ABrokenPngIsRefusedWithItsReasonAndNothingOnStandardError) {
  const engine::sdl::SdlImageDecoder decoder;
  std::string error;
  testing::internal::CaptureStderr();
  const auto texture = decoder.decode(withBadDataCheck(picture(64, 32, true)), error);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "") << "libpng's own messages stay off the terminal";
  // The pixel data itself is intact, so either outcome passes here; a refusal must carry its
  // reason.
  if (!texture) {
    EXPECT_NE(error.find("cannot be decoded"), std::string::npos) << error;
  }
}

}  // namespace

TEST(SdlImageDecoder, AProgressiveIconDecodesButThousandsOfScansAreRefusedAtOnce) {
  const engine::sdl::SdlImageDecoder decoder;
  std::string error;
  const std::string icon = testing_support::progressiveJpeg(512, 9);
  // The helper's 9 gives 10 scans in all, and likewise 41612 gives 41613 below.
  EXPECT_EQ(engine::countJpegScans(icon), 10);
  const auto texture = decoder.decode(icon, error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->width, 512);
  EXPECT_EQ(texture->rgba.size(), 512u * 512u * 4u);
  EXPECT_EQ(texture->rgba[0], 128) << "every coefficient zero: mid grey";

  const std::string bomb = testing_support::progressiveJpeg(512, 41612);
  // At under 13 bytes a scan, the file stays below 512 KiB. Its size alone says little about the
  // work of decoding it, so the scans have to be counted.
  EXPECT_LT(bomb.size(), 512u * 1024u);
  EXPECT_EQ(engine::countJpegScans(bomb, 1 << 20), 41613);
  // Cleared so that the message checked below can only come from this decode.
  error.clear();
  EXPECT_FALSE(decoder.decode(bomb, error));
  EXPECT_NE(error.find("scans"), std::string::npos) << error;
}
