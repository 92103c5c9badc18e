#include "platform/sdl/sdl_device.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/log.h"
#include "engine/printable.h"

namespace engine::sdl {

bool SdlDeviceBackend::openUrl(const std::string& url) {
#if defined(__linux__) || defined(__FreeBSD__)
  // SDL hands the address to xdg-open from a forked child and reports success even when there is
  // no xdg-open to run: look for it first, so a missing one is said rather than silently ignored.
  const char* path = std::getenv("PATH");
  if (!findProgram("xdg-open", path ? path : "")) {
    log::warning("device: cannot open " + printable(url) +
                 ": there is no xdg-open on this machine to hand it to a browser (it comes with xdg-utils)");
    return false;
  }
#endif
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log::warning(std::string("device: the address could not be opened: ") + SDL_GetError());
  return false;
}

}  // namespace engine::sdl
