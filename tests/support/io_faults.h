#pragma once
// Faults of the file system on demand: the next reads, writes or flushes of files whose path
// contains a given text fail with an error of the system, as a failing card or disk makes them.
// Linking this in puts its read(), write() and fsync() in front of the C library's for the whole
// test program; with no fault asked for they pass straight through.
#include <cerrno>
#include <string>

namespace io_faults {

enum class Call { Read, Write, Fsync };

// The next `count` calls of `call` on files whose path contains `pathPart` fail with `error`.
void fail(Call call, std::string pathPart, int count, int error = EIO);
// Forgets every fault asked for.
void clear();
// How many faults were dealt.
int dealt();

// Clears the faults when it goes out of scope.
struct Scope {
  Scope() = default;
  ~Scope() { clear(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace io_faults
