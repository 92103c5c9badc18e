#pragma once
// The diagnostic log: one line per message, to standard error, the log file and any listener.
// The file gets every line, stamped with the game's clock and frame number; standard error gets
// warnings, errors and the run's start line (every line when verbose). Safe to call from any thread.

#include <cstdint>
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
/// Writes the run's start line: an info line that standard error shows even when not verbose.
void banner(std::string_view line);

using Listener = std::function<void(LogLevel, std::string_view)>;
/// Adds a listener for every line; returns a token for removeListener.
int addListener(Listener listener);
/// Removes a listener added before.
void removeListener(int token);
/// Also appends every line to this file (empty path: stop); the file is kept under 1 MiB.
/// False, with the reason in `error`, when it cannot be opened for writing.
bool setFile(const std::filesystem::path& file, std::string* error = nullptr);
/// Turns the copy to standard error on or off (on by default).
void setStderr(bool on);
/// Standard error shows every line (true) or only warnings, errors and the start line (false, the default).
void setVerbose(bool on);
/// The game time in seconds and the frame number that stamp the file's lines from now on.
void setClock(double seconds, int64_t frame);
}  // namespace log

}  // namespace engine
