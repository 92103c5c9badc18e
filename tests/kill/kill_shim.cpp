// Preloaded into the game by scripts/kill-test.sh: counts the steps of every atomic save (creating
// the temporary file, each write into it, flushing, closing, renaming) and kills the process with
// SIGKILL at the step named by SPACEGAME_KILL_STEP. A write at the fatal step puts down half of its
// bytes first, so a torn temporary is left as a power cut would leave it.
//
// With SPACEGAME_CRASH_LOG and SPACEGAME_CRASH_DIR set (scripts/crash-test.sh), it records instead
// every operation of the saves on that folder, in order, for the crash-state check to replay:
//   C ino name   a new file        W ino hex    bytes written to it   S ino   its flush
//   R from to    a rename          L from to    a hard link           U name  a removal
//   D            a flush of the folder itself
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kMaxFd = 4096;
std::atomic<bool> gTracked[kMaxFd];  // descriptors of temporaries made by mkostemp
std::atomic<long> gStep{0};

long killStep() {
  static const long step = [] {
    const char* text = std::getenv("SPACEGAME_KILL_STEP");
    return text ? std::atol(text) : 0;
  }();
  return step;
}

// True when this step is the one to die at.
bool fatal() { return killStep() > 0 && ++gStep == killStep(); }

[[noreturn]] void die() {
  ::raise(SIGKILL);
  std::abort();
}

bool tracked(int fd) { return fd >= 0 && fd < kMaxFd && gTracked[fd].load(); }

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// ---- recording ----

int gIno[kMaxFd];   // recorded files: the number each was given, by descriptor
long gOffset[kMaxFd];
int gNextIno = 0;
std::mutex gRecordMutex;

const std::string& crashDir() {
  static const std::string dir = [] {
    const char* d = std::getenv("SPACEGAME_CRASH_DIR");
    return d ? std::string(d) : std::string();
  }();
  return dir;
}

int logFd() {
  static const int fd = [] {
    const char* path = std::getenv("SPACEGAME_CRASH_LOG");
    return path && !crashDir().empty() ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return fd;
}

bool recording() { return logFd() >= 0; }

// The name of `path` in the recorded folder, or "" when it is elsewhere.
std::string nameIn(const char* path) {
  const std::string& dir = crashDir();
  const std::string p(path);
  if (p.size() <= dir.size() + 1 || p.compare(0, dir.size(), dir) != 0 || p[dir.size()] != '/') return {};
  const std::string rest = p.substr(dir.size() + 1);
  return rest.find('/') == std::string::npos ? rest : std::string();
}

void record(const std::string& line) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  const std::string text = line + "\n";
  real(logFd(), text.data(), text.size());
}

bool isCrashDir(int fd) {
  struct stat st {}, dir {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && ::stat(crashDir().c_str(), &dir) == 0 && st.st_ino == dir.st_ino &&
         st.st_dev == dir.st_dev;
}

}  // namespace

extern "C" {

int mkostemp(char* tmpl, int flags) {
  static const auto real = next<int (*)(char*, int)>("mkostemp");
  const int fd = real(tmpl, flags);
  if (fd >= 0 && fd < kMaxFd) gTracked[fd] = true;
  if (fd >= 0 && fd < kMaxFd && recording()) {
    const std::lock_guard lock(gRecordMutex);
    const std::string name = nameIn(tmpl);
    gIno[fd] = name.empty() ? 0 : ++gNextIno;
    gOffset[fd] = 0;
    if (!name.empty()) record("C " + std::to_string(gIno[fd]) + " " + name);
  }
  if (fatal()) die();
  return fd;
}

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (tracked(fd) && fatal()) {
    real(fd, data, size / 2);
    die();
  }
  const ssize_t n = real(fd, data, size);
  if (n > 0 && tracked(fd) && recording() && gIno[fd] != 0) {
    const std::lock_guard lock(gRecordMutex);
    static const char* kHex = "0123456789abcdef";
    std::string line = "W " + std::to_string(gIno[fd]) + " " + std::to_string(gOffset[fd]) + " ";
    for (ssize_t k = 0; k < n; ++k) {
      const auto b = static_cast<const unsigned char*>(data)[k];
      line += kHex[b >> 4];
      line += kHex[b & 15];
    }
    gOffset[fd] += n;
    record(line);
  }
  return n;
}

int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  if (tracked(fd) && fatal()) die();
  const int r = real(fd);
  if (tracked(fd) && fatal()) die();
  if (r == 0 && recording()) {
    const std::lock_guard lock(gRecordMutex);
    if (tracked(fd) && gIno[fd] != 0) record("S " + std::to_string(gIno[fd]));
    else if (isCrashDir(fd)) record("D");
  }
  return r;
}

int close(int fd) {
  static const auto real = next<int (*)(int)>("close");
  if (tracked(fd)) {
    gTracked[fd] = false;
    if (fatal()) die();
  }
  return real(fd);
}

int rename(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  if (fatal()) die();
  const int r = real(from, to);
  if (fatal()) die();
  if (r == 0 && recording() && !nameIn(to).empty()) {
    const std::lock_guard lock(gRecordMutex);
    record("R " + nameIn(from) + " " + nameIn(to));
  }
  return r;
}

int link(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("link");
  const int r = real(from, to);
  if (r == 0 && recording() && !nameIn(to).empty()) {
    const std::lock_guard lock(gRecordMutex);
    record("L " + nameIn(from) + " " + nameIn(to));
  }
  return r;
}

int unlink(const char* path) {
  static const auto real = next<int (*)(const char*)>("unlink");
  const int r = real(path);
  if (r == 0 && recording() && !nameIn(path).empty()) {
    const std::lock_guard lock(gRecordMutex);
    record("U " + nameIn(path));
  }
  return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (fatal()) die();
  const int r = real(fromDir, from, toDir, to, flags);
  if (fatal()) die();
  if (r == 0 && recording() && !nameIn(to).empty()) {
    const std::lock_guard lock(gRecordMutex);
    record("R " + nameIn(from) + " " + nameIn(to));
  }
  return r;
}

}  // extern "C"
