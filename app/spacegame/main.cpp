// spacegame: runs the game headless until the window front end is in.
#include <cstdio>

#include "platform/engine.h"

int main() {
  engine::Engine game;
  game.runFor(1.0);
  std::puts("spacegame: nothing to play yet");
  return 0;
}
