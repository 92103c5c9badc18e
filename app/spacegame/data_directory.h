#pragma once
// The data directory, made ready before anything else in a run reads or writes there.

#include <filesystem>
#include <optional>
#include <string>

namespace spacegame {

/// Creates the folder if needed and checks that a file can be written there; the reason when not.
std::optional<std::string> prepareDataDirectory(const std::filesystem::path& dir);

}  // namespace spacegame
