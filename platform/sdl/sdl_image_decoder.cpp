#include "platform/sdl/sdl_image_decoder.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/art.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

SdlImageDecoder::SdlImageDecoder() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

std::shared_ptr<Texture> SdlImageDecoder::decode(std::string_view bytes, std::string& error) const {
  // The header's size is checked before any pixel is decoded, so a claimed giant is never allocated.
  const auto size = checkImage(bytes, error);
  if (!size) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) {
    error = SDL_GetError();
    return nullptr;
  }
  const char* type = imageFormat(bytes) == ImageFormat::Png ? "PNG" : "JPG";
  SurfacePtr loaded(IMG_LoadTyped_RW(source, 1, type));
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
