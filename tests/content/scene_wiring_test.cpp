// Every scene of the game fills each reference its components mark as required.
#include <gtest/gtest.h>

#include "content/game_content.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"

namespace {

TEST(SceneWiring, EverySceneFillsTheRequiredReferences) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 3, .screen = {1280, 720}, .checkWiring = true}};
  content::registerGameContent(game);
  for (const std::string& scene : game.sceneNames()) {
    ASSERT_TRUE(game.startWithScene(scene));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("wiring:"), std::string::npos) << scene << ": " << line;
  }
}

}  // namespace
