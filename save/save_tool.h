#pragma once
// The save-file tool's commands, kept apart from its main so that tests can run them.

#include <iosfwd>
#include <span>
#include <string>

namespace save_tool {

// Runs one command line (without the program name): dump, write, check or --help. Returns the exit status:
// 0 success, 1 a file that does not decode or cannot be written, 2 a command line that makes no sense.
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace save_tool
