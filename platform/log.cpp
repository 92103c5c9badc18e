#include "platform/log.h"

#include <cstdio>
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

}  // namespace

void write(LogLevel level, std::string_view line) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  if (s.toStderr) {
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
  }
  if (s.file.is_open()) {
    s.file << prefix(level) << line << '\n';
    s.file.flush();
  }
  // Copy: a listener may remove itself while it is called.
  auto listeners = s.listeners;
  for (auto& [token, fn] : listeners) fn(level, line);
}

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

void setFile(const std::filesystem::path& file) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (file.empty()) return;
  std::error_code ec;
  // Start afresh once the file has grown large, so a long-lived install never fills the disk.
  const auto size = std::filesystem::file_size(file, ec);
  const bool truncate = !ec && size > (1u << 20);
  s.file.open(file, truncate ? std::ios::trunc : std::ios::app);
}

void setStderr(bool on) {
  LogState& s = state();
  const std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

}  // namespace engine::log
