#include "engine/log.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

namespace engine::log {

namespace {

struct LogState {
  // Network and push callbacks log from their own threads. Recursive, so a listener may log
  // or remove itself; held across the listener calls, so a removed listener is never called.
  std::recursive_mutex mutex;
  std::map<int, Listener> listeners;
  int nextToken = 1;
  std::ofstream file;
  bool toStderr = true;
  bool verbose = false;
  double seconds = 0;  // the game's clock and frame when the line is written
  int64_t frame = 0;
};

LogState& state() {
  static LogState s;
  return s;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug: ";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

void writeLine(LogLevel level, std::string_view line, bool startLine) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  if (s.toStderr && (s.verbose || startLine || level >= LogLevel::Warning)) {
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
  }
  if (s.file.is_open()) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%.3f s, frame %" PRId64 "] ", s.seconds, s.frame);
    s.file << stamp << prefix(level) << line << '\n';
    s.file.flush();
  }
  // Copy: a listener may remove itself while it is called.
  auto listeners = s.listeners;
  for (auto& [token, fn] : listeners) fn(level, line);
}

}  // namespace

void write(LogLevel level, std::string_view line) { writeLine(level, line, false); }
void banner(std::string_view line) { writeLine(LogLevel::Info, line, true); }
void debug(std::string_view line) { write(LogLevel::Debug, line); }
void info(std::string_view line) { write(LogLevel::Info, line); }
void warning(std::string_view line) { write(LogLevel::Warning, line); }
void error(std::string_view line) { write(LogLevel::Error, line); }

int addListener(Listener listener) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  const int token = s.nextToken++;
  s.listeners.emplace(token, std::move(listener));
  return token;
}

void removeListener(int token) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  s.listeners.erase(token);
}

bool setFile(const std::filesystem::path& file, std::string* error) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (file.empty()) return true;
  std::error_code ec;
  // Start afresh once the file has grown large, so a long-lived install never fills the disk.
  const auto size = std::filesystem::file_size(file, ec);
  const bool truncate = !ec && size > (1u << 20);
  errno = 0;
  s.file.open(file, truncate ? std::ios::trunc : std::ios::app);
  if (s.file.is_open()) return true;
  if (error) *error = errno ? std::strerror(errno) : "it cannot be opened for writing";
  return false;
}

void setStderr(bool on) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

void setVerbose(bool on) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  s.verbose = on;
}

void setClock(double seconds, int64_t frame) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  s.seconds = seconds;
  s.frame = frame;
}

}  // namespace engine::log
