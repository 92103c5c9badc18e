#pragma once
// Downloaded icons decoded with SDL_image: PNG and JPEG only, at most kMaxImageSide a side.

#include "platform/image_decoder.h"

namespace engine::sdl {

class SdlImageDecoder : public ImageDecoder {
 public:
  /// Readies SDL_image's PNG and JPEG loaders (call on the main thread, before any decode).
  SdlImageDecoder();
  /// The picture as RGBA pixels, or null with `error` set; safe on the HTTP worker thread.
  std::shared_ptr<Texture> decode(std::string_view bytes, std::string& error) const override;
};

}  // namespace engine::sdl
