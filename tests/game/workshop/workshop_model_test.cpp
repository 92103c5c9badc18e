// The workshop model: it reads what the market, the loader and the power hold, announces each
// change once and in the observers' order, and forgets observers that are gone.

#include <string>
#include <vector>

#include "game/workshop/workshop_model.h"
#include "tests/game/workshop/workshop_fixture.h"

namespace workshop_test {
namespace {

// Writes down what it hears, by name.
class Ear : public engine::ComponentOf<Ear> {
 public:
  std::vector<std::string>* heard = nullptr;
  std::string name;
};

std::string partName(const ItemRecord& part) {
  static constexpr const char* kKinds[] = {"hull", "colour", "rockets", "tank"};
  return std::string(kKinds[part.index()]) + " " + std::to_string(itemIdOf(part));
}

class WorkshopModelTest : public WorkshopTest {
 protected:
  WorkshopModel& model() { return WorkshopModel::of(*engine); }
  Ear& ear(const std::string& name) {
    Ear& e = engine->createObject("Ear " + name).addComponent<Ear>();
    e.heard = &heard;
    e.name = name;
    return e;
  }
  // Every announcement of the model, as this ear hears it.
  void listen(Ear& e) {
    model().purchased.observe(e, [this](const ItemRecord& p) { heard.push_back("purchased " + partName(p)); });
    model().marketSaved.observe(e, [this] { heard.push_back("saved"); });
    model().partShown.observe(e, [this](const ItemRecord& p) { heard.push_back("shown " + partName(p)); });
    model().levelChanged.observe(e, [this](int32_t l) { heard.push_back("level " + std::to_string(l)); });
    model().cancelled.observe(e, [this](const SpaceshipItem& s) { heard.push_back("cancel to hull " + std::to_string(s.bodyID)); });
  }
  std::vector<std::string> heard;
};

TEST_F(WorkshopModelTest, ReadsTheCoinsTheOwnedPartsTheChoiceAndTheLevelOfItsHolders) {
  open({.coins = 70,
        .saved = SpaceshipItem{1, 1, 1, -1},
        .owned = {RocketItem{1, "part 1", "", 2, kRockets[0].value, kRockets[0].power}}});
  EXPECT_EQ(model().coins(), 70);
  EXPECT_TRUE(model().owns<RocketItem>(1));
  EXPECT_FALSE(model().owns<TankItem>(1));  // the class must match
  EXPECT_EQ(model().savedChoice(), (SpaceshipItem{1, 1, 1, -1}));
  EXPECT_EQ(model().level(), power->spaceshipLevel);
  EXPECT_EQ(model().partOnShow(), nullptr);

  body->selectSpaceship(item<_BodyItem>(bodyPanel, 2));
  ASSERT_NE(model().partOnShow(), nullptr);
  EXPECT_EQ(partName(*model().partOnShow()), "hull 2");
}

TEST_F(WorkshopModelTest, ABrowseAndAPurchaseAreAnnouncedInTheOrderTheyHappen) {
  open({.coins = 200, .levels = {{5, 0, 0, 0}, {14, 0, 0, 0}, {30, 0, 0, 0}}});
  listen(ear("ear"));
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 3));
  seconds(0.8);
  market->openTransactionPanel();
  frames(1);  // the power works the level out each frame

  // Hull 3 alone (15) plus colour 1 (1) reaches the third level; the browse already showed it.
  EXPECT_EQ(heard, (std::vector<std::string>{"shown hull 3", "level 3", "purchased hull 3", "saved"}));
  EXPECT_EQ(model().coins(), 200 - kHulls[2].value);
  EXPECT_EQ(loader->bodyID, 3);
}

TEST_F(WorkshopModelTest, ObserversHearInTheirOrderWhateverOrderTheyCameIn) {
  open();
  WorkshopSignal<int32_t> signal;
  for (auto [name, order] : {std::pair{"turntable", WorkshopOrder::Turntable}, {"screens", WorkshopOrder::Screens},
                             {"choice a", WorkshopOrder::Choice}, {"choice b", WorkshopOrder::Choice}})
    signal.observe(ear(name), [this, n = std::string(name)](int32_t v) { heard.push_back(n + " " + std::to_string(v)); },
                   order);
  signal.announce(7);
  EXPECT_EQ(heard, (std::vector<std::string>{"choice a 7", "choice b 7", "screens 7", "turntable 7"}));
}

TEST_F(WorkshopModelTest, AnObserverThatIsGoneHearsNothingAndIsForgotten) {
  open();
  WorkshopSignal<> signal;
  Ear& gone = ear("gone");
  Ear& stays = ear("stays");
  signal.observe(gone, [this] { heard.push_back("gone"); });
  signal.observe(stays, [this] { heard.push_back("stays"); });
  engine->destroy(gone.object());
  frames(1);
  signal.announce();
  EXPECT_EQ(heard, std::vector<std::string>{"stays"});
  EXPECT_EQ(signal.observerCount(), 1u);
}

TEST_F(WorkshopModelTest, ReadsEmptyOnceItsHoldersAreGone) {
  open({.coins = 30});
  engine->destroy(market->object());  // the market, the loader and the power share it
  frames(1);
  EXPECT_EQ(model().market(), nullptr);
  EXPECT_EQ(model().coins(), 0);
  EXPECT_EQ(model().level(), 0);
  EXPECT_EQ(model().savedChoice(), SpaceshipItem{});
}

}  // namespace
}  // namespace workshop_test
