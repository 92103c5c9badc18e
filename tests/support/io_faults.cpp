/*
 * Defines read, write and fsync for the test program so that chosen calls fail with a chosen
 * errno. fail() adds a rule, each wrapper asks faultFor() whether a rule matches its descriptor,
 * and a call without a match goes on to the next definition of the function. The rules are shared
 * by all threads under a mutex.
 */
#include "tests/support/io_faults.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <vector>

namespace io_faults {
namespace {

struct Fault {
  Call call;
  std::string pathPart;
  int count;
  int error;
};

std::mutex gMutex;
std::vector<Fault> gFaults;
// Lets calls skip the path lookup and the lock until a rule is added. It stays set when the rules
// are used up; clear() lowers it.
std::atomic<bool> gAny{false};
std::atomic<int> gDealt{0};

template <class F>
F next(const char* name) {
  // RTLD_NEXT searches past this definition; finding the wrapper itself would make it call itself
  // forever.
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The error to fail this call with, or 0 to let it through.
int faultFor(Call call, int fd) {
  if (!gAny.load()) return 0;
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink() adds no terminator, so the returned length bounds the name; if it fails, the call
  // is let through.
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  const std::string name(path, static_cast<size_t>(n));
  const std::lock_guard lock(gMutex);
  for (Fault& f : gFaults) {
    // The first matching rule with calls left wins. Used-up rules stay at 0 and are passed over,
    // so two rules for one path are dealt in turn.
    if (f.call != call || f.count == 0 || name.find(f.pathPart) == std::string::npos) continue;
    --f.count;
    ++gDealt;
    return f.error;
  }
  return 0;
}

}  // namespace

void fail(Call call, std::string pathPart, int count, int error) {
  const std::lock_guard lock(gMutex);
  gFaults.push_back({call, std::move(pathPart), count, error});
  gAny = true;
}

void clear() {
  const std::lock_guard lock(gMutex);
  gFaults.clear();
  gAny = false;
  gDealt = 0;
}

int dealt() { return gDealt.load(); }

}  // namespace io_faults

extern "C" {

ssize_t read(int fd, void* data, size_t size) {
  static const auto real = io_faults::next<ssize_t (*)(int, void*, size_t)>("read");
  if (const int error = io_faults::faultFor(io_faults::Call::Read, fd)) {
    errno = error;
    return -1;
  }
  return real(fd, data, size);
}

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = io_faults::next<ssize_t (*)(int, const void*, size_t)>("write");
  if (const int error = io_faults::faultFor(io_faults::Call::Write, fd)) {
    errno = error;
    return -1;
  }
  return real(fd, data, size);
}

int fsync(int fd) {
  static const auto real = io_faults::next<int (*)(int)>("fsync");
  if (const int error = io_faults::faultFor(io_faults::Call::Fsync, fd)) {
    errno = error;
    return -1;
  }
  return real(fd);
}

}  // extern "C"
