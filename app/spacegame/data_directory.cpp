#include "app/spacegame/data_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace spacegame {

std::optional<std::string> prepareDataDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "it cannot be created (" + ec.message() + ")";
  if (!std::filesystem::is_directory(dir, ec)) return std::string("it is not a folder");
  // Permissions alone do not tell: a read-only disk or a full one only shows when a file is written.
  std::string probe = (dir / ".write-test-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::string("no file can be written there (") + std::strerror(errno) + ")";
  const bool written = ::write(fd, "ok\n", 3) == 3;
  const int writeErrno = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!written) return std::string("no file can be written there (") + std::strerror(writeErrno) + ")";
  return std::nullopt;
}

}  // namespace spacegame
