#pragma once
// The data directory, made ready before anything else in a run reads or writes there.

#include <filesystem>
#include <optional>
#include <string>

namespace spacegame {

/// Creates the folder if needed and checks that a file can be written there; the reason when not.
std::optional<std::string> prepareDataDirectory(const std::filesystem::path& dir);

/// Says that another game already plays on `dir`: one line on standard error and, unless
/// `headless`, a message box a grown-up can read.
void tellFolderInUse(const std::filesystem::path& dir, bool headless);

}  // namespace spacegame
