// The grown-ups' corner as the menu builds it, and the promise that a game with no server set
// never touches the network.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

#include "content/game_content.h"
#include "game/extras/more_games_checker.h"
#include "game/extras/more_games_pager.h"
#include "game/extras/question_manager.h"
#include "engine/engine.h"
#include "platform/device.h"
#include "platform/http.h"
#include "engine/ui.h"
#include "tests/support/fixtures.h"
#include "tests/support/local_server.h"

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
  EXPECT_FALSE(ui.clickObject(*game.find("MoreGamesClose"))) << "the panel takes no tap at first";
  game.runFor(MoreGamesPager::kSettle);
  ui.clickObject(*game.find("MoreGamesClose"));
  EXPECT_FALSE(gate->moreGamesPanel->activeSelf());
  // The close control of the gate slides the card away.
  ui.clickObject(*checker->moreButton);
  game.runFor(1.2);
  ASSERT_TRUE(ui.clickObject(*game.find("GateClose")));
  game.runFor(0.6);
  EXPECT_FALSE(gate->object().child(0)->activeSelf());
}

// ---- the panel of games after the gate, as the menu builds it ------------------------------

// The menu with a local server of `games` games ("Game 0", ...; the store page of game i ends in /i).
class GrownUpCorner : public ::testing::Test {
 protected:
  explicit GrownUpCorner(int games = 50) {
    std::string list = "[";
    for (int i = 0; i < games; ++i)
      list += std::string(i ? "," : "") + R"({"id":")" + std::to_string(100 + i) + R"(","name":"Game )" +
              std::to_string(i) + R"(","android":"https://store.example/)" + std::to_string(i) + R"("})";
    server.serve("/probe", "<html>CornerProbe</html>");
    server.serve("/more_games/more.php", list + "]", 200, "application/json");
    server.start();
    ::setenv("SPACEGAME_PROBE_URL", server.url("/probe").c_str(), 1);
    ::setenv("SPACEGAME_PROBE_MARKER", "CornerProbe", 1);
    ::setenv("SPACEGAME_MORE_GAMES_URL", server.base().c_str(), 1);
    content::registerGameContent(game);
    game.startWithScene("Menu");
    clearNetworkSettings();
    checker = game.findComponent<MoreGamesChecker>();
    gate = game.findComponent<QuestionManager>();
    EXPECT_TRUE(checker && gate);
    pager = checker ? checker->pager.get() : nullptr;
    EXPECT_TRUE(pager);
    EXPECT_TRUE(runUntil([&] { return checker->uiObjects.size() == static_cast<size_t>(games) &&
                                      game.service<engine::Http>().pending() == 0; }));
  }

  // Runs frames (letting the network threads work) until `done` or 15 s of wall time.
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      game.runFrame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The screen pixel at the middle of `object`.
  static engine::Vec2 pixelOf(const engine::SceneObject& object) {
    return *engine::Canvas::of(object)->worldToScreen(object.position());
  }
  // A finger down and, a frame later, up at `pixel`; then `frames` frames more.
  void tapAt(engine::Vec2 pixel, int frames = 0) {
    game.input().touchDown(7, pixel);
    game.runFrame(kFrame);
    game.input().touchUp(7, pixel);
    for (int i = 0; i <= frames; ++i) game.runFrame(kFrame);
  }
  void swipe(float dx) {
    const engine::Vec2 from{640, 500};
    game.input().touchDown(8, from);
    game.runFrame(kFrame);
    for (int i = 1; i <= 6; ++i) {
      game.input().touchMove(8, from + engine::Vec2{dx * static_cast<float>(i) / 6, 0});
      game.runFrame(kFrame);
    }
    game.input().touchUp(8, from + engine::Vec2{dx, 0});
    game.runFrame(kFrame);
  }
  // Opens the gate, remembers where the answers sit, and touches the right one.
  void passTheGate() {
    ASSERT_TRUE(checker->moreButton->activeSelf());
    ASSERT_TRUE(game.service<engine::UiEvents>().clickObject(*checker->moreButton));
    game.runFor(1.2);
    const std::string q = gate->question->text();
    const int sum = std::stoi(q.substr(0, q.find(" + "))) + std::stoi(q.substr(q.find(" + ") + 3));
    engine::SceneObject* right = nullptr;
    answerPixels.clear();
    for (const char* name : {"Answer1", "Answer2", "Answer3"}) {
      engine::SceneObject* answer = game.find(name);
      answerPixels.push_back(pixelOf(*answer));
      if (answer->child(0)->getComponent<engine::Text>()->text() == std::to_string(sum)) right = answer;
    }
    ASSERT_TRUE(right);
    game.input().touchDown(7, pixelOf(*right));
    game.runFrame(kFrame);
    game.input().touchUp(7, pixelOf(*right));
    ASSERT_TRUE(runUntil([&] { return gate->moreGamesPanel->activeInHierarchy(); }));
  }
  engine::SceneObject* tile(int position) const {
    for (const auto& b : checker->uiObjects)
      if (b && b->name() == std::to_string(position)) return b.get();
    return nullptr;
  }
  std::vector<std::string> opened() { return game.service<engine::Device>().recording()->openedUrls(); }

  testing_support::LogCapture log;
  testing_support::LocalServer server;
  engine::Engine game;
  MoreGamesChecker* checker = nullptr;
  QuestionManager* gate = nullptr;
  MoreGamesPager* pager = nullptr;
  std::vector<engine::Vec2> answerPixels;
};

TEST_F(GrownUpCorner, TapsThatGoOnWhereTheAnswersWereNeverOpenAStore) {
  passTheGate();
  engine::SceneObject* backdrop = gate->moreGamesPanel.get();
  auto& ui = game.service<engine::UiEvents>();
  // A child's taps at ten a second, on and around the three answers, for three seconds.
  for (int n = 0; n < 30; ++n) {
    const engine::Vec2 pixel = answerPixels[static_cast<size_t>(n % 3)] + engine::Vec2{static_cast<float>(n % 5 - 2) * 30, 0};
    const engine::Button* under = ui.hitTest(pixel);
    ASSERT_TRUE(under && &under->object() == backdrop) << "a button of the panel lies where an answer was";
    tapAt(pixel, 4);
  }
  EXPECT_TRUE(opened().empty());
  // Where the games are, the same quick taps do nothing for the first 0.8 s either.
  ASSERT_TRUE(ui.clickObject(*game.find("MoreGamesClose")));
  passTheGate();
  engine::SceneObject* first = tile(0);
  ASSERT_TRUE(first && first->activeInHierarchy());
  for (int n = 0; n < 4; ++n) tapAt(pixelOf(*first), 4);
  EXPECT_TRUE(opened().empty()) << "two taps within the panel's first 0.8 s";
  // A grown-up's two taps on a game, once the panel has settled, open it.
  game.runFor(MoreGamesPager::kSettle);
  tapAt(pixelOf(*first), 10);
  EXPECT_TRUE(opened().empty()) << "one tap only marks the game";
  EXPECT_TRUE(pager->hint->object().activeInHierarchy());
  tapAt(pixelOf(*first));
  EXPECT_EQ(opened(), std::vector<std::string>{"https://store.example/0"});
}

TEST_F(GrownUpCorner, FiftyGamesAreAllReachedByTheArrowsAndBySwiping) {
  passTheGate();
  game.runFor(MoreGamesPager::kSettle);
  EXPECT_EQ(pager->pageCount(), 13);
  EXPECT_FALSE(tile(49)->activeInHierarchy());
  std::set<int> seen;
  auto look = [&] {
    for (int i = 0; i < 50; ++i)
      if (tile(i)->activeInHierarchy()) seen.insert(i);
  };
  look();
  engine::SceneObject* next = game.find("MoreGamesNext");
  ASSERT_TRUE(next);
  for (int page = 1; page < 13; ++page) {
    ASSERT_TRUE(next->activeInHierarchy()) << "page " << page;
    tapAt(pixelOf(*next));
    look();
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_TRUE(tile(49)->activeInHierarchy());
  EXPECT_FALSE(next->activeInHierarchy()) << "no arrow past the last page";
  tapAt(pixelOf(*tile(49)));
  tapAt(pixelOf(*tile(49)));
  EXPECT_EQ(opened(), std::vector<std::string>{"https://store.example/49"});

  // Swiping right goes back to the first page, swiping left all the way to the last again.
  for (int page = 0; page < 12; ++page) swipe(400);
  EXPECT_TRUE(tile(0)->activeInHierarchy());
  EXPECT_FALSE(game.find("MoreGamesPrevious") && game.find("MoreGamesPrevious")->activeInHierarchy());
  swipe(60);
  EXPECT_EQ(pager->page(), 0) << "a short drag is no swipe";
  for (int page = 0; page < 12; ++page) swipe(-400);
  EXPECT_TRUE(tile(49)->activeInHierarchy());
  EXPECT_EQ(pager->page(), 12);
}

}  // namespace
