#pragma once
// Downloaded icons decoded: PNG (libpng) and JPEG (SDL_image, opened with the first one) only,
// at most kMaxImageSide a side.

#include "platform/image_decoder.h"

namespace engine::sdl {

class SdlImageDecoder : public ImageDecoder {
 public:
  SdlImageDecoder();
  /// The picture as RGBA pixels, or null with `error` set; safe on the HTTP worker thread.
  std::shared_ptr<Texture> decode(std::string_view bytes, std::string& error) const override;
};

}  // namespace engine::sdl
