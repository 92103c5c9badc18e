#include "platform/sdl/library_chatter.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace engine::sdl {

namespace {

void sdlMessage(void*, int, SDL_LogPriority priority, const char* message) {
  const std::string line = std::string("SDL: ") + (message ? message : "");
  if (priority >= SDL_LOG_PRIORITY_ERROR) log::warning(line);
  else log::info(line);
}

// ALSA's handler is C-variadic; it reports what it tried (a card, a plugin) and why it failed.
extern "C" void alsaMessage(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string message = std::string("sound: ALSA: ") + text;
  if (err != 0) message += std::string(" (") + std::strerror(err < 0 ? -err : err) + ")";
  if (function) message += std::string(" in ") + function;
  (void)file;
  (void)line;
  log::info(message);
}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

}  // namespace

void routeLibraryMessagesToLog() {
  SDL_LogSetOutputFunction(sdlMessage, nullptr);
  // SDL loads ALSA itself when it opens the sound; the same library, loaded here first, takes
  // the handler. It stays loaded for the whole run, as SDL's copy does.
  static void* alsa = SDL_LoadObject("libasound.so.2");
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetAlsaHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
    set(alsaMessage);
}

}  // namespace engine::sdl
