/*
 * Makes a folder ready for a run by creating it and then writing a small throwaway file in it. The
 * first step that fails ends the check and returns its reason as a phrase, while an empty optional
 * means the folder can be used. A separate function reports a folder that another game holds, on
 * standard error and, in builds with a window, in a message box too.
 */
#include "app/spacegame/data_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef SPACEGAME_HAS_WINDOW
#include <SDL.h>
#endif

namespace spacegame {

std::optional<std::string> prepareDataDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "it cannot be created (" + ec.message() + ")";
  if (!std::filesystem::is_directory(dir, ec)) return std::string("it is not a folder");
  // Permissions alone do not tell: a read-only disk or a full one only shows when a file is written.
  std::string probe = (dir / ".write-test-XXXXXX").string();
  // mkstemp puts the name it chose into probe itself, which is why the later unlink removes the
  // right file.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::string("no file can be written there (") + std::strerror(errno) + ")";
  const bool written = ::write(fd, "ok\n", 3) == 3;
  // Kept at once, since close and unlink may overwrite errno before the message is built.
  const int writeErrno = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!written) return std::string("no file can be written there (") + std::strerror(writeErrno) + ")";
  return std::nullopt;
}

void tellFolderInUse(const std::filesystem::path& dir, bool headless) {
  std::fprintf(stderr,
               "spacegame: another Space Explorers game is already playing with the data folder %s; "
               "close it first (two games on one folder would lose coins and parts)\n",
               dir.c_str());
#ifdef SPACEGAME_HAS_WINDOW
  if (headless) return;
  // Short lines: the plainest message boxes do not wrap.
  const std::string text =
      "Space Explorers is already open.\n\n"
      "Please close the other Space Explorers window,\n"
      "then start the game again.\n\n"
      "Two games at once would lose coins and parts.";
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Space Explorers is already open", text.c_str(), nullptr);
#else
  (void)headless;
#endif
}

}  // namespace spacegame
