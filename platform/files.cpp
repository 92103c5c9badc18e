#include "engine/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

fs::path resolveDataDirectory(const std::optional<fs::path>& flag) {
  if (flag && !flag->empty()) return *flag;
  if (const char* env = std::getenv("SPACEGAME_DATA_DIR"); env && *env) return env;
  // The base directory rules: a relative XDG_DATA_HOME is ignored, and so is a relative HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "spacegame";
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
    return fs::path(home) / ".local" / "share" / "spacegame";
  return {};
}

namespace {

bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now (after an fsync nothing is left for a close to report).
  void close() {
    ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool writeAll(int fd, const uint8_t* data, size_t size) {
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

// Makes a completed rename durable on file systems that need the folder synced too.
void syncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

fs::path folderOf(const fs::path& path) { return path.parent_path().empty() ? fs::path(".") : path.parent_path(); }

}  // namespace

bool makeFolderDurably(const fs::path& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  const fs::path parent = folderOf(path);
  if (parent != path && !makeFolderDurably(parent, error)) return false;
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return fail(error, "cannot make the folder " + path.string());
  if (!fs::is_directory(path, ec)) {
    if (error) *error = path.string() + " is in the way of a folder";
    return false;
  }
  syncDirectory(path);
  syncDirectory(parent);
  return true;
}

bool moveDurably(const fs::path& from, const fs::path& to, std::string* error) {
  if (!makeFolderDurably(folderOf(to), error)) return false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return fail(error, "cannot move " + from.string() + " to " + to.string());
    // A file system without a no-replace rename: look first (only this game writes in its folder).
    std::error_code ec;
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) {
      if (error) *error = to.string() + " is taken";
      return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(error, "cannot move " + from.string() + " to " + to.string());
  }
  syncDirectory(folderOf(to));
  syncDirectory(folderOf(from));
  return true;
}

namespace {

// A new, empty file beside `path` named ".<name><infix>XXXXXX", open for writing and locked for as
// long as it is open: the lock tells a sweep that a writer is still at work on it.
int createTemporary(const fs::path& path, const std::string& infix, std::string& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    fs::path tmpl = path.parent_path();
    tmpl /= "." + path.filename().string() + infix + "XXXXXX";
    name = tmpl.string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fd;
    // A sweep may have removed it between its creation and the lock: then it is not ours to use.
    struct stat mine {}, there {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &there) == 0 &&
        mine.st_ino == there.st_ino && mine.st_dev == there.st_dev)
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// A write killed midway leaves its temporary file; the next good write of the same file sweeps it.
// A temporary whose lock is held belongs to a writer still at work (another process saving the
// same file) and stays; a killed writer's lock went with it.
void removeStaleTemporaries(const fs::path& path) {
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code ec;
  for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // ".<name>.XXXXXX" of a write, ".<name>.damaged.XXXXXX" of a damaged copy being made
    const size_t tail = name.size() - std::min(name.size(), prefix.size());
    const bool temporary = name.compare(0, prefix.size(), prefix) == 0 &&
                           (tail == 6 || (tail == 14 && name.compare(prefix.size(), 8, "damaged.") == 0));
    if (!temporary) continue;
    const Descriptor fd(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlink(it->path().c_str());
  }
}

}  // namespace

namespace {

// One attempt at reading the whole file; `missing` tells that there was no file to open. With
// `cut`, a larger file gives its first `maxBytes` bytes and sets it.
std::optional<std::vector<uint8_t>> readOnce(const fs::path& path, std::string* error, size_t maxBytes, ReadFailure& why,
                                             bool& missing, bool* cut) {
  // Non-blocking, so that a pipe planted at the name cannot stop the game before its first frame.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    // A link that loops or names a device is no file; anything else is a failure to read one.
    why = errno == ELOOP || errno == ENXIO || errno == ENODEV ? ReadFailure::NotAFile : ReadFailure::Unreadable;
    missing = errno == ENOENT;
    fail(error, "cannot open " + path.string());
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    why = ReadFailure::Unreadable;
    fail(error, "cannot read " + path.string());
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = ReadFailure::NotAFile;
    if (error) *error = path.string() + (S_ISDIR(st.st_mode) ? " is a folder, not a file" : " is not a regular file");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  const auto tooLarge = [&]() -> std::optional<std::vector<uint8_t>> {
    if (cut) {
      *cut = true;
      bytes.resize(maxBytes);
      why = ReadFailure::None;
      return std::move(bytes);
    }
    why = ReadFailure::TooLarge;
    if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  };
  if (static_cast<uint64_t>(st.st_size) > maxBytes && !cut) return tooLarge();
  bytes.resize(std::min(static_cast<size_t>(st.st_size), maxBytes + 1));
  size_t filled = 0;
  for (;;) {
    // The file may grow while it is read; one byte past the cap is enough to know it is too large.
    if (filled == bytes.size()) {
      if (bytes.size() > maxBytes) {
        filled = maxBytes + 1;
        break;
      }
      bytes.resize(std::min(maxBytes + 1, std::max<size_t>(bytes.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = ReadFailure::Unreadable;
      fail(error, "cannot read " + path.string());
      return std::nullopt;
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  if (filled > maxBytes) return tooLarge();
  bytes.resize(filled);
  why = ReadFailure::None;
  return bytes;
}

}  // namespace

namespace {

std::optional<std::vector<uint8_t>> readTrying(const fs::path& path, std::string* error, size_t maxBytes, ReadFailure* why,
                                               bool* cut) {
  ReadFailure failure = ReadFailure::None;
  std::optional<std::vector<uint8_t>> bytes;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (attempt > 0) ::usleep(5000u << (2 * (attempt - 1)));  // 5, 25, 125 ms
    bool missing = false;
    bytes = readOnce(path, error, maxBytes, failure, missing, cut);
    // Only a failure of the system may pass; a missing file is not waited for.
    if (bytes || failure != ReadFailure::Unreadable || missing) break;
  }
  if (why) *why = failure;
  return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> readFile(const fs::path& path, std::string* error, size_t maxBytes, ReadFailure* why) {
  return readTrying(path, error, maxBytes, why, nullptr);
}

std::optional<std::vector<uint8_t>> readFileStart(const fs::path& path, size_t maxBytes, bool& cut, std::string* error,
                                                  ReadFailure* why) {
  cut = false;
  return readTrying(path, error, maxBytes, why, &cut);
}

bool writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes, std::string* error) {
  std::string tmp;
  Descriptor fd(createTemporary(path, ".", tmp));
  if (fd.get() < 0) return fail(error, "cannot create a temporary file beside " + path.string());
  const auto abandon = [&](const std::string& what) {
    const bool r = fail(error, what);
    ::unlink(tmp.c_str());
    return r;
  };
  if (!writeAll(fd.get(), bytes.data(), bytes.size())) return abandon("cannot write " + tmp);
  if (::fchmod(fd.get(), 0644) != 0 || ::fsync(fd.get()) != 0) return abandon("cannot flush " + tmp);
  // Renamed while still open, so its lock keeps other writers' sweeps off it to the last moment.
  if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon("cannot replace " + path.string());
  fd.close();
  syncDirectory(path.parent_path());
  removeStaleTemporaries(path);
  return true;
}

namespace {

// The names damaged copies of `path` may take, in order.
std::vector<fs::path> damagedNames(const fs::path& path) {
  std::vector<fs::path> names;
  for (int k = 0; k < kDamagedCopies; ++k) {
    fs::path name = path;
    name += k == 0 ? std::string(".damaged") : ".damaged." + std::to_string(k);
    names.push_back(std::move(name));
  }
  return names;
}

bool sameBytes(const fs::path& a, const std::vector<uint8_t>& bytes) {
  struct stat st {};
  if (::lstat(a.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != bytes.size()) return false;
  const auto other = readFile(a, nullptr, bytes.size());
  return other && *other == bytes;
}

// Moves `from` to the first free damaged name, or to the oldest copy's name when none is free;
// never over anything another process put there in the meantime.
std::optional<fs::path> placeAside(const fs::path& from, const fs::path& path, std::string* error) {
  const auto names = damagedNames(path);
  for (int attempt = 0; attempt < 4 * kDamagedCopies; ++attempt) {
    const fs::path* slot = nullptr;
    const fs::path* oldest = nullptr;
    struct timespec oldestTime {};
    for (const fs::path& name : names) {
      struct stat st {};
      if (::lstat(name.c_str(), &st) != 0) {
        if (errno == ENOENT) {
          slot = &name;
          break;
        }
        continue;
      }
      if (S_ISDIR(st.st_mode)) continue;  // a folder there is not ours to remove
      if (!oldest || st.st_mtim.tv_sec < oldestTime.tv_sec ||
          (st.st_mtim.tv_sec == oldestTime.tv_sec && st.st_mtim.tv_nsec < oldestTime.tv_nsec)) {
        oldest = &name;
        oldestTime = st.st_mtim;
      }
    }
    if (!slot) {
      if (!oldest) {
        if (error) *error = "every damaged-copy name beside " + path.string() + " is taken by a folder";
        return std::nullopt;
      }
      if (::unlink(oldest->c_str()) != 0 && errno != ENOENT) {
        fail(error, "cannot remove the oldest damaged copy " + oldest->string());
        return std::nullopt;
      }
      slot = oldest;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, slot->c_str(), RENAME_NOREPLACE) == 0) return *slot;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without a no-replace rename: a hard link fails the same way on a taken name.
      if (::link(from.c_str(), slot->c_str()) == 0) {
        ::unlink(from.c_str());
        return *slot;
      }
    }
    if (errno != EEXIST) {
      fail(error, "cannot move " + from.string() + " to " + slot->string());
      return std::nullopt;
    }
  }
  if (error) *error = "the damaged-copy names beside " + path.string() + " keep changing";
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> keepDamagedCopy(const fs::path& path, std::string* error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    fail(error, "cannot look at " + path.string());
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {  // a folder too: left where it is, no save could ever replace it
    auto kept = placeAside(path, path, error);
    if (kept) syncDirectory(path.parent_path());
    return kept;
  }
  std::string readError;
  const auto bytes = readFile(path, &readError);
  if (!bytes) {
    if (error) *error = readError;
    return std::nullopt;
  }
  for (const fs::path& name : damagedNames(path)) {
    if (sameBytes(name, *bytes)) return name;
  }
  std::string tmp;
  Descriptor fd(createTemporary(path, ".damaged.", tmp));
  if (fd.get() < 0) {
    fail(error, "cannot create a file beside " + path.string());
    return std::nullopt;
  }
  if (!writeAll(fd.get(), bytes->data(), bytes->size()) || ::fchmod(fd.get(), 0644) != 0 || ::fsync(fd.get()) != 0) {
    fail(error, "cannot write " + tmp);
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  auto kept = placeAside(tmp, path, error);
  if (!kept) {
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  syncDirectory(path.parent_path());
  return kept;
}

std::optional<FolderLock> FolderLock::take(const fs::path& folder, bool& heldElsewhere, std::string* error) {
  heldElsewhere = false;
  const fs::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    fail(error, "cannot open " + file.string());
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldElsewhere = errno == EWOULDBLOCK;
    fail(error, "cannot lock " + file.string());
    ::close(fd);
    return std::nullopt;
  }
  return FolderLock(fd);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
