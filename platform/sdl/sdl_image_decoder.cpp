#include "platform/sdl/sdl_image_decoder.h"

#include <SDL_image.h>
#include <png.h>

#include <cstring>
#include <mutex>

#include "engine/art.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/shared_library.h"

namespace engine::sdl {

namespace {

// PNG through libpng's own reader: its warnings and errors come back as a message for the log,
// where SDL_image's way would let libpng print them on standard error.
std::shared_ptr<Texture> decodePng(std::string_view bytes, int width, int height, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("the picture cannot be decoded: ") + image.message;
    return nullptr;
  }
  if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
    png_image_free(&image);
    error = "the picture's size does not match its header";
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;  // R, G, B, A byte by byte, the order Texture keeps
  auto texture = std::make_shared<Texture>();
  texture->width = width;
  texture->height = height;
  texture->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, texture->rgba.data(), 0, nullptr)) {
    error = std::string("the picture cannot be decoded: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  return texture;
}

constexpr const char* kImageLibrary = "libSDL2_image-2.0.so.0";

// SDL_image's JPEG reader, from the library opened with the first JPEG: the game starts without
// it and the decoders of other formats it is linked with.
struct JpegReader {
  decltype(&IMG_LoadTyped_RW) load = nullptr;
};

const JpegReader* jpegReader(std::string& why) {
  static std::string failure;
  static const JpegReader reader = [] {
    JpegReader r;
    void* library = openSharedLibrary(kImageLibrary, failure);
    decltype(&IMG_Init) init = nullptr;
    if (library && findFunction(library, kImageLibrary, "IMG_Init", init, failure) &&
        findFunction(library, kImageLibrary, "IMG_LoadTyped_RW", r.load, failure) && (init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
      failure = std::string(kImageLibrary) + " reads no JPEG";
      r.load = nullptr;
    }
    return r;
  }();
  why = failure;
  return reader.load ? &reader : nullptr;
}

}  // namespace

SdlImageDecoder::SdlImageDecoder() = default;

std::shared_ptr<Texture> SdlImageDecoder::decode(std::string_view bytes, std::string& error) const {
  // The header's size is checked before any pixel is decoded, so a claimed giant is never allocated.
  const auto size = checkImage(bytes, error);
  if (!size) return nullptr;
  if (imageFormat(bytes) == ImageFormat::Png) return decodePng(bytes, size->width, size->height, error);
  std::string missing;
  const JpegReader* jpeg = jpegReader(missing);
  if (!jpeg) {
    error = "the picture cannot be decoded: " + missing;
    return nullptr;
  }
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) {
    error = SDL_GetError();
    return nullptr;
  }
  SurfacePtr loaded(jpeg->load(source, 1, "JPG"));
  if (!loaded) {
    error = std::string("the picture cannot be decoded: ") + IMG_GetError();
    return nullptr;
  }
  if (loaded->w != size->width || loaded->h != size->height) {
    error = "the picture's size does not match its header";
    return nullptr;
  }
  // RGBA32 is R, G, B, A byte by byte, the order Texture keeps.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    error = SDL_GetError();
    return nullptr;
  }
  auto texture = std::make_shared<Texture>();
  texture->width = rgba->w;
  texture->height = rgba->h;
  texture->rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(texture->rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                pixels + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), static_cast<size_t>(rgba->w) * 4);
  return texture;
}

}  // namespace engine::sdl
