// The grown-ups' corner as the menu builds it, and the promise that a game with no server set
// never touches the network.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/game_content.h"
#include "game/extras/more_games_checker.h"
#include "game/extras/question_manager.h"
#include "engine/engine.h"
#include "platform/http.h"
#include "engine/ui.h"
#include "tests/support/fixtures.h"

namespace {

using testing_support::kFrame;

void clearNetworkSettings() {
  for (const char* name : {"SPACEGAME_PROBE_URL", "SPACEGAME_PROBE_MARKER", "SPACEGAME_MORE_GAMES_URL"})
    ::unsetenv(name);
}

TEST(GrownUpGate, WithNoSettingsEverySceneRunsWithoutANetworkRequestOrAnError) {
  clearNetworkSettings();
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  engine::EngineConfig config;
  config.dataDirectory = dir.path();
  engine::Engine game(config);
  content::registerGameContent(game);
  for (const std::string& scene : game.sceneNames()) {
    ASSERT_TRUE(game.loadScene(scene));
    game.runFor(4);
  }
  EXPECT_EQ(engine::Http::requestsInProcess(), 0);
  if (const auto* http = game.findService<engine::Http>()) {
    EXPECT_EQ(http->pending(), 0);
  }
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST(GrownUpGate, TheMenuWiresTheButtonTheGateAndThePanel) {
  clearNetworkSettings();
  testing_support::LogCapture log;
  engine::Engine game;
  content::registerGameContent(game);
  ASSERT_TRUE(game.startWithScene("Menu"));
  game.runFrame(kFrame);
  auto* checker = game.findComponent<MoreGamesChecker>();
  auto* gate = game.findComponent<QuestionManager>();
  ASSERT_TRUE(checker && gate);
  ASSERT_TRUE(checker->moreButton);
  EXPECT_FALSE(checker->moreButton->activeSelf()) << "hidden while offline";
  // Once shown (online), the button opens the gate, and the right answer the panel.
  checker->moreButton->setActive(true);
  auto& ui = game.service<engine::UiEvents>();
  ASSERT_TRUE(ui.clickObject(*checker->moreButton));
  game.runFor(1.2);
  const std::string q = gate->question->text();
  const int sum = std::stoi(q.substr(0, q.find(" + "))) + std::stoi(q.substr(q.find(" + ") + 3));
  engine::SceneObject* right = nullptr;
  for (const char* name : {"Answer1", "Answer2", "Answer3"}) {
    engine::SceneObject* answer = game.find(name);
    ASSERT_TRUE(answer) << name;
    if (answer->child(0)->getComponent<engine::Text>()->text() == std::to_string(sum)) right = answer;
  }
  ASSERT_TRUE(right);
  ASSERT_TRUE(ui.clickObject(*right));
  game.runFor(0.2);
  EXPECT_TRUE(gate->moreGamesPanel->activeInHierarchy());
  ASSERT_TRUE(game.find("MoreGamesClose"));
  ui.clickObject(*game.find("MoreGamesClose"));
  EXPECT_FALSE(gate->moreGamesPanel->activeSelf());
  // The close control of the gate slides the card away.
  ui.clickObject(*checker->moreButton);
  game.runFor(1.2);
  ASSERT_TRUE(ui.clickObject(*game.find("GateClose")));
  game.runFor(0.6);
  EXPECT_FALSE(gate->object().child(0)->activeSelf());
}

}  // namespace
