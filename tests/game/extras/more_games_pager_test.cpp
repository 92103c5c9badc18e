// The pages of the more-games panel and the second tap that opens a game.
#include <gtest/gtest.h>

#include "game/extras/more_games_pager.h"
#include "tests/game/extras/extras_fixture.h"

namespace {

using testing_support::kFrame;

// A panel of `count` tiles, four to a page, opened and left to settle.
struct PagerScene {
  // The panel is switched off before the pager is added and comes on only once the arrows, the
  // hint and the tiles are in place. Switching it on earlier would show a pager with nothing wired
  // to it.
  PagerScene(engine::Engine& game, int count) : game(game) {
    engine::SceneObject& canvas = game.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    panel = &game.createObject("MoreGamesPanel", &canvas);
    panel->setActive(false);
    pager = &panel->addComponent<MoreGamesPager>();
    // The conditional inside the loop picks which member is assigned, so one body fills both arrow
    // references by name.
    for (const char* name : {"Previous", "Next"}) {
      auto& arrow = game.createObject(name, panel).addComponent<engine::Button>();
      (std::string(name) == "Next" ? pager->nextButton : pager->previousButton) = engine::Ref<engine::Button>(&arrow);
    }
    pager->hint = engine::Ref<engine::Text>(&game.createObject("Hint", panel).addComponent<engine::Text>());
    std::vector<engine::Ref<engine::SceneObject>> made;
    for (int i = 0; i < count; ++i) {
      engine::SceneObject& tile = game.createObject(std::to_string(i), panel);
      tile.addComponent<engine::Button>();
      tiles.push_back(&tile);
      made.emplace_back(&tile);
    }
    // The pager gets references while `tiles` keeps plain pointers to the same objects, in the
    // same order, so tests can address a tile by its number.
    pager->setTiles(made);
    panel->setActive(true);
  }
  engine::Engine& game;
  engine::SceneObject* panel = nullptr;
  MoreGamesPager* pager = nullptr;
  std::vector<engine::SceneObject*> tiles;
};

TEST(MoreGamesPager, ASecondTapOnTheSameGameWithinTwoSecondsOpensItAndNothingElseDoes) {
  engine::Engine game;
  // Six tiles make a full first page, 0 to 3, and a second with 4 and 5, which the page-turning
  // steps at the end need.
  PagerScene scene(game, 6);
  engine::SceneObject& a = *scene.tiles[0];
  engine::SceneObject& b = *scene.tiles[1];
  EXPECT_FALSE(a.getComponent<engine::Button>()->interactable()) << "greyed while the panel settles";
  EXPECT_FALSE(scene.pager->confirmTap(a));
  EXPECT_FALSE(scene.pager->confirmTap(a)) << "taps before the panel settled count for nothing";
  // The extra frame carries the clock past the settling time instead of stopping right on its
  // edge.
  game.runFor(MoreGamesPager::kSettle + kFrame);
  EXPECT_TRUE(a.getComponent<engine::Button>()->interactable());

  EXPECT_FALSE(scene.pager->confirmTap(a));
  EXPECT_TRUE(scene.pager->hint->object().activeSelf());
  EXPECT_FALSE(scene.pager->confirmTap(b)) << "another game takes the mark";
  EXPECT_FALSE(scene.pager->confirmTap(a));
  game.runFor(MoreGamesPager::kConfirm + 0.1);
  EXPECT_FALSE(scene.pager->hint->object().activeSelf()) << "the mark fades after two seconds";
  EXPECT_FALSE(scene.pager->confirmTap(a)) << "too late: this is a first tap again";
  // The tap just above set a new mark, and 1.5 seconds is still inside the two-second limit, so
  // the next tap on `a` confirms it.
  game.runFor(1.5);
  EXPECT_TRUE(scene.pager->confirmTap(a));
  EXPECT_FALSE(scene.pager->hint->object().activeSelf());
  EXPECT_FALSE(scene.pager->confirmTap(a)) << "after opening, the next tap starts afresh";

  // Tile 4 is on the second page, so the page turns before it is marked. No frame runs between its
  // two taps, so the time limit cannot be what rejects the second one.
  scene.pager->nextPage();
  EXPECT_FALSE(scene.pager->confirmTap(*scene.tiles[4]));
  scene.pager->previousPage();
  EXPECT_FALSE(scene.pager->confirmTap(*scene.tiles[4])) << "turning the page forgets the mark";
}

TEST(MoreGamesPager, PagesShowFourGamesAndTheArrowsOnlyWhereTheyLead) {
  engine::Engine game;
  PagerScene scene(game, 9);
  game.runFor(MoreGamesPager::kSettle + kFrame);
  auto shown = [&] {
    std::vector<int> out;
    for (size_t i = 0; i < scene.tiles.size(); ++i)
      if (scene.tiles[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  };
  // Nine tiles at four to a page give 4 + 4 + 1, so the third page holds tile 8 alone.
  EXPECT_EQ(scene.pager->pageCount(), 3);
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(scene.pager->previousButton->object().activeSelf());
  game.service<engine::UiEvents>().clickObject(scene.pager->nextButton->object());
  game.service<engine::UiEvents>().clickObject(scene.pager->nextButton->object());
  EXPECT_EQ(shown(), (std::vector<int>{8}));
  EXPECT_FALSE(scene.pager->nextButton->object().activeSelf());
  // The key press is only queued input until a frame runs, so the page is read after `runFrame`.
  // One step back from tile 8 shows 4 to 7.
  game.input().keyDown(engine::Key::Left);
  game.runFrame(kFrame);
  EXPECT_EQ(shown(), (std::vector<int>{4, 5, 6, 7})) << "the arrow keys turn pages too";
}

}  // namespace
