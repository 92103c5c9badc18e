// The market: purchases, the refused purchase, ownership by exact class, the coin counter,
// cancelling a browse, and purchases that reach the disk at once.

#include <filesystem>

#include "engine/tween.h"
#include "save/workshop_files.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace workshop_test {
namespace {

class MarketTest : public WorkshopTest {
 protected:
  // Browses hull 2 (not owned, price 50) and waits for the turntable.
  void showHull2() {
    body->selectSpaceship(item<_BodyItem>(bodyPanel, 2));
    seconds(0.8);
  }
  std::optional<ItemList> listOnDisk() const { return workshop_files::loadItemsFromList(dataPath()); }
  int32_t coinsOnDisk() const {
    // A second store opened on the same file sees what was written, not what the running engine
    // holds in memory. The default of -1 tells a missing balance from a balance of 0.
    engine::PreferenceStore stored(engine->prefs().file());
    return stored.getInt("collectedCoin", -1);
  }
};

TEST_F(MarketTest, BalanceEqualToThePriceBuysAndLeavesNothing) {
  open({.coins = 50});
  showHull2();
  forgetSounds();
  market->openTransactionPanel();

  EXPECT_EQ(market->collectedCoin, 0);
  // currentCoin still holds the balance from before the purchase, while collectedCoin has already
  // dropped from 50 to 0.
  EXPECT_EQ(market->currentCoin, 50);
  EXPECT_EQ(sounds(), std::vector<int32_t>{3});
  // Despite its name, checkItemLocked returns true when the part is owned.
  EXPECT_TRUE(market->checkItemLocked<BodyItem>(2));
  EXPECT_EQ(loader->bodyID, 2);
  EXPECT_FALSE(lockShown(bodyPanel, 2));
  EXPECT_FALSE(buyPanel->activeSelf());
  EXPECT_TRUE(controllerPanel->activeSelf());
  EXPECT_TRUE(playGame->activeSelf());
}

TEST_F(MarketTest, OneCoinShortBuysNothingAndShakesTheBalanceOnce) {
  open({.coins = 49});
  showHull2();
  forgetSounds();
  market->openTransactionPanel();
  frames(1);
  market->openTransactionPanel();  // again while the shake runs

  EXPECT_EQ(market->collectedCoin, 49);
  EXPECT_EQ(market->marketList.size(), 0);
  // Each refused try plays sound 0, so two tries give two sounds, but the second try must not
  // stack another shake on the first: the tween count stays at 1.
  EXPECT_EQ(sounds(), (std::vector<int32_t>{0, 0}));
  EXPECT_TRUE(engine::tween::hasTween(*coinLabel));
  EXPECT_EQ(engine::tween::tweener(*coinLabel)->count(), 1);
  EXPECT_TRUE(buyPanel->activeSelf());
  EXPECT_FALSE(playGame->activeSelf());
}

TEST_F(MarketTest, BuyingAColourStoresItEvenWithoutAButtonForIt) {
  open({.coins = 100});
  // Sets the record directly instead of tapping a button. The fire panel has just the ids 1 to 3,
  // so id 7 shows that the purchase works from the record alone. 100 coins less the price of 10
  // leave 90.
  market->selectedItem = FireItem{7, "not on the panel", "#12345678", 10, 1};
  market->openTransactionPanel();
  EXPECT_EQ(engine->prefs().getString("colorID"), "#12345678");
  EXPECT_EQ(fire->selectedColor, "#12345678");
  EXPECT_EQ(loader->fireID, 7);
  EXPECT_EQ(market->collectedCoin, 90);
}

// The part kinds number their ids separately, so a tank 3 and a hull 3 can both exist. A match on
// the id alone would hand out parts that were never bought.
TEST_F(MarketTest, OwnershipMatchesTheRecordClassExactly) {
  open({.owned = {TankItem{3, "tank", "", 10, 1}}});
  EXPECT_FALSE(market->checkItemLocked<RocketItem>(3));
  EXPECT_FALSE(market->checkItemLocked<BodyItem>(3));
  EXPECT_TRUE(market->checkItemLocked<TankItem>(3));
  EXPECT_FALSE(market->checkItemLocked<TankItem>(2));
}

TEST_F(MarketTest, CoinCounterCountsDownInWholeNumbersToTheNewBalance) {
  open({.coins = 170});
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 3));  // price 120
  seconds(0.8);
  market->openTransactionPanel();
  EXPECT_EQ(market->collectedCoin, 50);  // the balance changes at once
  std::vector<int> shown;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    shown.push_back(std::stoi(coinsShown()));
  }
  EXPECT_EQ(shown.back(), 50);
  // At least one value strictly between 170 and 50 proves that the label counts, rather than
  // jumping to the end.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 50 && v < 170; }));
  // Read backwards the values must rise or stay equal, so the label never goes up on its way down.
  // Repeated values are allowed.
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
}

TEST_F(MarketTest, NothingOnShowBuysNothing) {
  open({.coins = 500});
  // Opening the workshop shows a hull but selects nothing to buy. selectedItem stays empty until a
  // part is browsed.
  ASSERT_FALSE(market->selectedItem);
  market->openTransactionPanel();
  EXPECT_EQ(market->collectedCoin, 500);
  EXPECT_EQ(market->marketList.size(), 0);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(MarketTest, APartAlreadyOwnedIsNotPaidForTwice) {
  open({.coins = 500, .owned = {BodyItem{2, "", "", 50, 8}}});
  showHull2();
  market->openTransactionPanel();
  EXPECT_EQ(market->collectedCoin, 500);
  // The list keeps its single record as well: a second purchase would add a duplicate even if the
  // price were not taken.
  EXPECT_EQ(market->marketList.size(), 1);
}

TEST_F(MarketTest, BuyPaysForTheSideRocketsOnShowNotTheFirstPreview) {
  open({.coins = 500});
  switchTo(2);  // previews side rockets 1
  rockets->rocketSelection(item<_RocketItem>(rocketPanel, 2));
  market->openTransactionPanel();
  // The ids start at 1 and the table at 0, so side rockets 2 have their price in kRockets[1].
  EXPECT_EQ(market->collectedCoin, 500 - kRockets[1].value);
  EXPECT_TRUE(market->checkItemLocked<RocketItem>(2));
  EXPECT_FALSE(market->checkItemLocked<RocketItem>(1));
  EXPECT_EQ(loader->rocketID, 2);
}

// The tank counterpart of the side rocket case: opening the panel previews tank 1, and the
// purchase must follow the later choice of tank 2.
TEST_F(MarketTest, BuyPaysForTheTankOnShow) {
  open({.coins = 500});
  switchTo(3);
  tanks->tankSelection(item<_TankItem>(tankPanel, 2));
  market->openTransactionPanel();
  EXPECT_TRUE(market->checkItemLocked<TankItem>(2));
  EXPECT_FALSE(market->checkItemLocked<TankItem>(1));
  EXPECT_EQ(loader->tankID, 2);
}

TEST_F(MarketTest, CancellingSideRocketsNotOwnedPutsTheSavedOnesBackAndSlidesTheHullsIn) {
  open({.coins = 0});
  switchTo(2);
  ASSERT_TRUE(sideRocketsShown());
  market->cancelTransaction();
  // Cancelling side rockets also brings the hull panel back, and that slide has to end before the
  // positions and the enabled controllers are checked.
  seconds(1.6);
  EXPECT_FALSE(sideRocketsShown());
  // -1 stands for no side rockets, as in the saved choice.
  EXPECT_EQ(rockets->selectedIndex, -1);
  EXPECT_EQ(ui->currentType, "body");
  EXPECT_EQ(bodyPanel->position(), inPoint->position());
  EXPECT_TRUE(body->isActiveAndEnabled());
  EXPECT_FALSE(buyPanel->activeSelf());
  EXPECT_TRUE(playGame->activeSelf());
  EXPECT_TRUE(controllerPanel->activeSelf());
}

TEST_F(MarketTest, CancellingSavedSideRocketsKeepsThem) {
  // The saved choice reads hull 1, colour 1, side rockets 2, no tank. The rockets are in the owned
  // list too, so cancelling has an owned set to return to.
  open({.coins = 0, .saved = SpaceshipItem{1, 1, 2, -1}, .owned = {RocketItem{2, "", "", 2, 60, 9}}});
  switchTo(2);
  rockets->rocketSelection(item<_RocketItem>(rocketPanel, 1));  // not owned
  market->cancelTransaction();
  seconds(1.6);
  EXPECT_TRUE(sideRocketsShown());
  EXPECT_EQ(sideRocketSprite(), "Rockets/rocket2");
}

TEST_F(MarketTest, CancellingAHullNotOwnedTurnsTheTurntableBack) {
  open({.coins = 0});
  showHull2();
  market->cancelTransaction();
  seconds(0.8);
  // selectedIndex holds the item id, not a position counted from 0, so the first hull is 1.
  EXPECT_EQ(body->selectedIndex, 1);
  EXPECT_EQ(spaceship()->name(), "Spaceship1");
  EXPECT_EQ(ui->currentType, "body");
  EXPECT_FALSE(buyPanel->activeSelf());
  EXPECT_TRUE(playGame->activeSelf());
}

TEST_F(MarketTest, APurchaseIsOnDiskAtOnce) {
  open({.coins = 80});
  showHull2();
  market->openTransactionPanel();
  // No frame has ended and the workshop is still open.
  const auto list = listOnDisk();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1);
  EXPECT_EQ(itemIdOf(*list->entries()[0]), 2);
  // Hull 2 costs 50, so 80 coins leave 30. The list, the balance and the chosen hull are checked
  // separately because they are stored separately.
  EXPECT_EQ(coinsOnDisk(), 30);
  SpaceshipItem choice;
  ASSERT_EQ(workshop_files::loadSpaceship(dataPath(), choice), 1);
  EXPECT_EQ(choice.bodyID, 2);
}

TEST_F(MarketTest, WhenTheListCannotBeWrittenTheLowerBalanceIsNotStoredEither) {
  open({.coins = 80});
  // A directory of that name cannot be opened as a file for writing, which makes saving the list
  // fail while the preferences can still be written.
  std::filesystem::create_directory(dir.path() / "market.list");  // a folder where the file goes
  showHull2();
  market->openTransactionPanel();
  EXPECT_EQ(coinsOnDisk(), 80);
  // Leaving the workshop is another moment at which the balance is saved. It must hold back the 30
  // there too, or the player would have paid for a part that is not in the list.
  close();
  EXPECT_EQ(engine::PreferenceStore(dir.path() / "preferences.json").getInt("collectedCoin", -1), 80);
  EXPECT_TRUE(log.has("market.list - Write Error..."));
  EXPECT_TRUE(log.hasPart("the balance of 30 is not stored"));
}

TEST_F(MarketTest, LeavingTheWorkshopSavesTheListThenTheBalance) {
  open({.coins = 60, .owned = {TankItem{2, "", "", 45, 7}}});
  // Destroys the engine, so the files are read back once everything that saves on leaving has run.
  close();
  const auto list = workshop_files::loadItemsFromList(dataPath());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 1);
  EXPECT_EQ(engine::PreferenceStore(dir.path() / "preferences.json").getInt("collectedCoin", -1), 60);
}

}  // namespace
}  // namespace workshop_test
