#pragma once
// The --dump file: every scene object with what its components show, and the preferences.

#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace spacegame {

/// The state of the game as JSON text.
std::string dumpState(engine::Engine& game);

/// Writes dumpState to `file`; false (with a log line) when it cannot be written.
bool writeDump(engine::Engine& game, const std::filesystem::path& file);

}  // namespace spacegame
