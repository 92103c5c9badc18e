#pragma once
// The diagnostic log: one line per message, to standard error, the log file and any listener.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

namespace log {
/// Writes a line for developers (checks of debug and test builds).
void debug(std::string_view line);
/// Writes a line as the game's own message.
void info(std::string_view line);
/// Writes a line that points at something that went wrong but was handled.
void warning(std::string_view line);
/// Writes a line for a failure.
void error(std::string_view line);
/// Writes a line at the given level.
void write(LogLevel level, std::string_view line);

using Listener = std::function<void(LogLevel, std::string_view)>;
/// Adds a listener for every line; returns a token for removeListener.
int addListener(Listener listener);
/// Removes a listener added before.
void removeListener(int token);
/// Also appends every line to this file (empty path: stop); the file is kept under 1 MiB.
void setFile(const std::filesystem::path& file);
/// Turns the copy to standard error on or off (on by default).
void setStderr(bool on);
}  // namespace log

}  // namespace engine
