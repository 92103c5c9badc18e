#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

fs::path resolveDataDirectory(const std::optional<fs::path>& flag) {
  if (flag && !flag->empty()) return *flag;
  if (const char* env = std::getenv("SPACEGAME_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "spacegame";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "spacegame";
  return fs::current_path() / "spacegame-data";
}

std::optional<std::vector<uint8_t>> readFile(const fs::path& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    if (error) *error = path.string() + " is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return bytes;
}

namespace {

bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// Makes a completed rename durable on file systems that need the folder synced too.
void syncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A write killed midway leaves its temporary file; the next good write of the same file sweeps it.
void removeStaleTemporaries(const fs::path& path) {
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code ec;
  for (fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code rmEc;
      fs::remove(it->path(), rmEc);
    }
  }
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes, std::string* error) {
  const fs::path dir = path.parent_path();
  fs::path tmplPath = dir;
  tmplPath /= "." + path.filename().string();
  tmplPath += ".XXXXXX";
  std::string tmpl = tmplPath.string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(error, "cannot create a temporary file beside " + path.string());
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const bool r = fail(error, "cannot write " + tmpl);
      ::close(fd);
      ::unlink(tmpl.c_str());
      return r;
    }
    written += static_cast<size_t>(n);
  }
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
    const bool r = fail(error, "cannot flush " + tmpl);
    ::close(fd);
    ::unlink(tmpl.c_str());
    return r;
  }
  if (::close(fd) != 0) {
    const bool r = fail(error, "cannot close " + tmpl);
    ::unlink(tmpl.c_str());
    return r;
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    const bool r = fail(error, "cannot replace " + path.string());
    ::unlink(tmpl.c_str());
    return r;
  }
  syncDirectory(dir);
  removeStaleTemporaries(path);
  return true;
}

std::optional<fs::path> keepDamagedCopy(const fs::path& path, const std::string& suffix) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  fs::path copy = path;
  copy += suffix;
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) return std::nullopt;
  return copy;
}

}  // namespace engine
