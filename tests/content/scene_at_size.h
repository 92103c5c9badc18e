#pragma once
// A fixture for checks that play a scene of the whole game at a given window size.

#include <gtest/gtest.h>

#include <string>

#include "content/game_content.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"

namespace testing_support {

/// A window size and, for the test's name, what is on screen.
struct SceneSize {
  const char* scene;
  int width, height;
  const char* moment;
};

/// "Space_Scene_badge_360x640": a test name from a case.
inline std::string sceneSizeName(const SceneSize& c) {
  std::string scene = c.scene;
  for (char& ch : scene)
    if (ch == ' ') ch = '_';
  return scene + "_" + c.moment + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

/// The whole game's content on an engine whose screen is the case's size.
template <class Case>
class SceneAtSize : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { content::registerGameContent(game); }
  /// Plays `seconds` of frames.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) game.runFrame(kFrame);
  }

  TempDir dir;
  LogCapture log;
  engine::Engine game{engine::EngineConfig{
      .dataDirectory = dir.path(), .seed = 3, .screen = {this->GetParam().width, this->GetParam().height}}};
};

}  // namespace testing_support
