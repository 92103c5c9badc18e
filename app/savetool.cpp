// savetool: prints, writes and checks the game's save files (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "save/save_tool.h"

int main(int argc, char** argv) {
  // The program's own name is dropped, so args holds just what the user typed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "savetool (Space Explorers) " SPACEGAME_VERSION "\n"
              << "Copyright (c) Space Explorers contributors.\n"
              << "This is free software under the MIT licence: there is NO WARRANTY.\n"
              << std::flush;
    // The flush above pushes the text out first, so a failed write shows in the stream's state and
    // gives exit code 1.
    return std::cout ? 0 : 1;
  }
  return save_tool::run(args, std::cin, std::cout, std::cerr);
}
