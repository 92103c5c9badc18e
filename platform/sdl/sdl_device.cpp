#include "platform/sdl/sdl_device.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__) || defined(__FreeBSD__)
#include <spawn.h>
#include <sys/wait.h>
#endif

#include "engine/log.h"
#include "engine/printable.h"
#include "engine/translation.h"

namespace engine::sdl {

bool SdlDeviceBackend::openUrl(const std::string& url) {
#if defined(__linux__) || defined(__FreeBSD__)
  // Started here rather than through SDL_OpenURL, which reports success even when there is no
  // xdg-open and hands the browser the game's own LANGUAGE (the child's choice, not the family's).
  const char* path = std::getenv("PATH");
  const auto opener = findProgram("xdg-open", path ? path : "");
  if (!opener) {
    log::warning("device: cannot open " + printable(url) +
                 ": there is no xdg-open on this machine to hand it to a browser (it comes with xdg-utils)");
    return false;
  }
  std::vector<std::string> environment = translation::receivedEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = opener->string(), address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()); error != 0) {
    log::warning("device: cannot open " + printable(url) + ": xdg-open did not start (" + std::strerror(error) + ")");
    return false;
  }
  // xdg-open may wait for the browser it starts: it is reaped aside, never waited for here.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
#else
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log::warning(std::string("device: the address could not be opened: ") + SDL_GetError());
  return false;
#endif
}

}  // namespace engine::sdl
