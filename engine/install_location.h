#pragma once
// Where a program's read-only data lies: found from the program's own location, never from a
// path compiled in, so a build folder that moved or an installed tree copied anywhere still works.

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

/// The folder of the running executable; empty when the system does not say.
std::filesystem::path executableDirectory();

/// `share/<program>` of the tree the executable stands in: `<exe>/../share/<program>` (an installed
/// prefix, or a build folder laid out the same way), else the same one or two folders further up
/// (a test program deeper in the build). Only a folder that holds `marker` counts; empty when none does.
std::filesystem::path findShareDirectory(std::string_view program, std::string_view marker);

/// The folders findShareDirectory looks in, nearest first: what a log line names when none holds the data.
std::vector<std::filesystem::path> shareDirectoryCandidates(std::string_view program);

}  // namespace engine
