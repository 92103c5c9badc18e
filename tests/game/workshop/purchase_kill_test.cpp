// A purchase survives the process being killed right after it: a child process buys a part
// and is killed at once, and the files it leaves behind are read back.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "save/workshop_files.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace workshop_test {
namespace {

using PurchaseKillTest = WorkshopTest;

TEST_F(PurchaseKillTest, APurchaseSurvivesAKillRightAfterIt) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    open({.coins = 80});
    body->selectSpaceship(item<_BodyItem>(bodyPanel, 2));
    seconds(0.8);
    market->openTransactionPanel();
    // Bought: say so, then wait for the kill without ending a frame or leaving the workshop.
    const char bought = market->checkItemLocked<BodyItem>(2) ? 'y' : 'n';
    if (::write(ready[1], &bought, 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  pollfd wait{ready[0], POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, 60'000), 1) << "the child never bought";
  char bought = 0;
  ASSERT_EQ(::read(ready[0], &bought, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_EQ(bought, 'y');

  const auto list = workshop_files::loadItemsFromList(dataPath());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1);
  EXPECT_EQ(*list->entries()[0], ItemRecord(BodyItem{2, "part 2", "", kHulls[1].value, kHulls[1].power}));
  EXPECT_EQ(engine::PreferenceStore(dir.path() / "preferences.json").getInt("collectedCoin", -1), 80 - kHulls[1].value);
  SpaceshipItem choice;
  ASSERT_EQ(workshop_files::loadSpaceship(dataPath(), choice), 1);
  EXPECT_EQ(choice.bodyID, 2);
}

}  // namespace
}  // namespace workshop_test
