// Preloaded into the game by scripts/kill-test.sh: counts the steps of every atomic save (creating
// the temporary file, each write into it, flushing, closing, renaming) and kills the process with
// SIGKILL at the step named by SPACEGAME_KILL_STEP. A write at the fatal step puts down half of its
// bytes first, so a torn temporary is left as a power cut would leave it.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

extern "C" {

int mkostemp(char* tmpl, int flags) {
  static const auto real = next<int (*)(char*, int)>("mkostemp");
  const int fd = real(tmpl, flags);
  if (fd >= 0 && fd < kMaxFd) gTracked[fd] = true;
  if (fatal()) die();
  return fd;
}

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (tracked(fd) && fatal()) {
    real(fd, data, size / 2);
    die();
  }
  return real(fd, data, size);
}

int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  if (tracked(fd) && fatal()) die();
  const int r = real(fd);
  if (tracked(fd) && fatal()) die();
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
  return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (fatal()) die();
  const int r = real(fromDir, from, toDir, to, flags);
  if (fatal()) die();
  return r;
}

}  // extern "C"
