// savetool: prints, writes and checks the game's save files (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "save/save_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return save_tool::run(args, std::cin, std::cout, std::cerr);
}
