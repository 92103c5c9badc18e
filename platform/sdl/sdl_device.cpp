#include "platform/sdl/sdl_device.h"

#include <SDL.h>

#include "engine/log.h"

namespace engine::sdl {

bool SdlDeviceBackend::openUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log::warning(std::string("device: the address could not be opened: ") + SDL_GetError());
  return false;
}

}  // namespace engine::sdl
