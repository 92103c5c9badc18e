// The workshop as the content builds it: the catalogue and its level thresholds, the objects
// scripts tap by name, and a purchase taken to the launch.
#include <gtest/gtest.h>

#include <set>

#include "game/core/run_context.h"
#include "content/game_content.h"
#include "content/workshop_catalogue.h"
#include "game/flight/child_layout.h"
#include "game/missions/mission_manager.h"
#include "engine/art.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/media.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "save/workshop_files.h"
#include "game/core/scene_names.h"
#include "tests/support/fixtures.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_power.h"
#include "game/workshop/spaceship_singleton.h"

namespace {

using content::catalogue::Kind;
using testing_support::kFrame;

// Gives each test its own data folder and engine, so coins and purchases from one test never reach
// another. Content is registered in SetUp but no scene is started, which leaves a test room to set
// preferences before it calls open().
class WorkshopContentTest : public ::testing::Test {
 protected:
  void SetUp() override { content::registerGameContent(game); }
  void open() {
    ASSERT_TRUE(game.startWithScene(scenes::kSpaceBuilder));
    game.runFrame(kFrame);
  }
  // Runs whole frames until at least `s` seconds have been simulated, so a wait can overshoot by
  // part of a frame but is not cut short.
  void seconds(double s) {
    for (double t = 0; t < s; t += kFrame) game.runFrame(kFrame);
  }
  // Taps by object name rather than by position, then runs one frame. A failed ASSERT here ends
  // only this helper, and the calling test goes on.
  void tap(const std::string& name) {
    ASSERT_TRUE(game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, name)) << name;
    game.runFrame(kFrame);
  }
  size_t missionCount() { return game.assets().get<MissionDatabase>(kMissionDatabaseAsset)->missions->size(); }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  // Must stay below `dir`: members are built in the order they are declared, and this one reads
  // dir.path(). The reverse order on teardown also ends the engine before the folder object goes.
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 3, .screen = {1280, 720}}};
};

TEST_F(WorkshopContentTest, EveryHullIsASpaceshipWithTheLayoutTheFlightReads) {
  const auto hulls = content::catalogue::partsOf(Kind::Hull);
  ASSERT_GE(hulls.size(), 4u);
  for (const auto& hull : hulls) {
    SCOPED_TRACE(hull.name);
    auto prefab = game.assets().prefab("Spaceships/Spaceship" + std::to_string(hull.id));
    ASSERT_TRUE(prefab);
    engine::SceneObject& ship = game.instantiate(*prefab);
    EXPECT_EQ(ship.tag(), "Spaceship");
    // An ASSERT, because the lookups below go straight to children by index and use the result
    // without a null check.
    ASSERT_GE(ship.childCount(), 5);
    for (int i : {ExhaustChild::Left, ExhaustChild::Right})
      EXPECT_NE(ship.child(SpaceshipChild::Exhaust)->child(i)->getComponent<engine::ParticleEffect>(), nullptr);
    for (int i : {SideRocketsChild::Left, SideRocketsChild::Right})
      EXPECT_NE(ship.child(SpaceshipChild::SideRockets)->child(i)->getComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(ship.child(SpaceshipChild::Tank)->getComponent<engine::SpriteRenderer>(), nullptr);
  }
}

TEST_F(WorkshopContentTest, TheCatalogueHasEveryPartAChildCanCollect) {
  EXPECT_EQ(content::catalogue::partsOf(Kind::Colour).size(), 6u);
  EXPECT_EQ(content::catalogue::partsOf(Kind::SideRockets).size(), 4u);
  EXPECT_EQ(content::catalogue::partsOf(Kind::Tank).size(), 4u);
  // One string for each part, made of its colours, variant and kind. Two parts of a kind that look
  // the same give the same string, which the set keeps once, so its size falls below the number of
  // parts.
  std::set<std::string> looks;
  for (Kind kind : {Kind::Hull, Kind::Colour, Kind::SideRockets, Kind::Tank}) {
    // Ids must run 1, 2, 3 and so on without a gap, starting again at 1 for each kind.
    int expected = 1;
    for (const auto& part : content::catalogue::partsOf(kind)) {
      SCOPED_TRACE(part.name);
      EXPECT_EQ(part.id, expected++);  // the side-rocket and tank panels address part i at button i - 1
      EXPECT_GT(part.power, 0);
      // Compares two truths, so it fails both ways: a free part other than the first hull or first
      // colour, and a price on either of those two. The first side rockets therefore cost
      // something, which the buying tests rely on.
      EXPECT_EQ(part.price == 0, part.id == 1 && (kind == Kind::Hull || kind == Kind::Colour));
      looks.insert(part.color.toHex() + part.accent.toHex() + std::to_string(part.variant) + std::to_string(int(kind)));
    }
  }
  EXPECT_EQ(looks.size(), content::catalogue::parts().size()) << "every part looks different";
  EXPECT_STREQ(content::catalogue::colourText(content::catalogue::partsOf(Kind::Colour)[0]), "#FF611AFF");
  for (int id = 1; id <= 4; ++id) {
    EXPECT_TRUE(game.assets().get<engine::Sprite>("Rockets/rocket" + std::to_string(id))) << id;
    EXPECT_TRUE(game.assets().get<engine::Sprite>("Tanks/tank" + std::to_string(id))) << id;
  }
}

TEST_F(WorkshopContentTest, LevelsRiseFromTheFreeStartToTheLastMission) {
  const auto levels = content::catalogue::levels();
  ASSERT_GE(levels.size(), missionCount());
  int64_t previous = 0;
  for (const auto& level : levels) {
    // A level's threshold is base + hits * hitPower: a base of 100 with 5 hits of 10 gives 150.
    // Widening `hits` first makes the product 64-bit. As `previous` starts at 0, the first
    // threshold must be positive, and equal neighbours fail too.
    const int64_t threshold = level.base + int64_t{level.hits} * level.hitPower;
    EXPECT_GT(threshold, previous);
    previous = threshold;
  }
  auto best = [](Kind kind) {
    int32_t p = 0;
    for (const auto& part : content::catalogue::partsOf(kind)) p = std::max(p, part.power);
    return p;
  };
  // The parts at index 0 are the free hull and free colour, so this is the power of a child who
  // has bought nothing.
  const int32_t start = content::catalogue::partsOf(Kind::Hull)[0].power + content::catalogue::partsOf(Kind::Colour)[0].power;
  const int32_t full = best(Kind::Hull) + best(Kind::Colour) + best(Kind::SideRockets) + best(Kind::Tank);
  EXPECT_GE(start, 1);
  EXPECT_LT(start, levels[0].base);
  // Mission i needs level i + 1: the full set must reach level (missions) at least.
  const auto& lastNeeded = levels[missionCount() - 2];
  // Level 1 needs no threshold, so entry 0 leads to level 2 and entry n - 2 to level n: with 10
  // missions, entry 8 leads to level 10. The index is unsigned, so there must be at least two
  // missions.
  EXPECT_GE(full, lastNeeded.base + lastNeeded.hits * lastNeeded.hitPower);

  open();
  EXPECT_EQ(game.findComponent<SpaceshipPower>()->spaceshipLevel, 1);
}

TEST_F(WorkshopContentTest, ScriptsFindEveryObjectByName) {
  open();
  std::vector<std::string> names = {"spaceshipChooser", "smokeChooser", "rocketChooser", "tankChooser", "playGame",
                                    "BackButton", "UpgradeAlertClose", scenes::kSpaceshipCustomization, "Loading"};
  for (const char* prefix : {"Body", "Fire"})
    for (int id = 1; id <= 6; ++id) names.push_back(prefix + std::to_string(id));
  for (const char* prefix : {"Rocket", "Tank"})
    for (int id = 1; id <= 4; ++id) names.push_back(prefix + std::to_string(id));
  for (const std::string& name : names) EXPECT_NE(game.find(name), nullptr) << name;
  engine::SceneObject* customization = game.find(scenes::kSpaceshipCustomization);
  EXPECT_NE(customization->getComponent<SpaceshipBodyController>(), nullptr);
  EXPECT_NE(customization->getComponent<SpaceshipFireController>(), nullptr);
  // The buy and cancel buttons sit on the buy panel, hidden until a part not owned is on show.
  EXPECT_EQ(game.find("BuyButton"), nullptr);
  // The number in a button's name has to match the itemID it carries, since scripts choose a part
  // by that name.
  EXPECT_EQ(game.find("Rocket2")->getComponent<_RocketItem>()->itemID, 2);
  // On a fresh data folder the free first hull is unlocked and highlighted as the current choice,
  // while the second, which has a price, shows its lock.
  EXPECT_FALSE(game.find("Body1")->child(ItemButtonChild::Lock)->activeSelf());
  EXPECT_TRUE(game.find("Body2")->child(ItemButtonChild::Lock)->activeSelf());
  EXPECT_TRUE(game.find("Body1")->child(ItemButtonChild::Highlight)->activeSelf());
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(WorkshopContentTest, ABoughtPartGoesToTheLaunch) {
  // Set before open() so that the workshop starts with the coins already there.
  game.prefs().setInt("collectedCoin", 100);
  open();
  tap("rocketChooser");
  seconds(2.2);  // the panel is in and its buy button takes touches
  tap("BuyButton");
  auto* market = game.findComponent<SpaceshipMarketController>();
  const int32_t left = 100 - content::catalogue::partsOf(Kind::SideRockets)[0].price;
  EXPECT_EQ(market->collectedCoin, left);
  // Read the result against the name: true is expected here for a part that has just been bought,
  // while the lock mark on its button is off.
  EXPECT_TRUE(market->checkItemLocked<RocketItem>(1));
  EXPECT_FALSE(game.find("Rocket1")->child(ItemButtonChild::Lock)->activeSelf());

  tap("playGame");
  // Waits for the scene change for at most 600 frames. The ASSERT after it turns a launch that
  // never arrives into a failure instead of an endless loop.
  for (int i = 0; i < 600 && game.activeSceneName() != scenes::kRamp; ++i) game.runFrame(kFrame);
  ASSERT_EQ(game.activeSceneName(), scenes::kRamp);
  const auto ships = game.findAllWithTag(scenes::kSpaceshipTag);
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_NE(ships[0]->getComponent<SpaceshipSingleton>(), nullptr);
  EXPECT_TRUE(ships[0]->child(SpaceshipChild::SideRockets)->child(SideRocketsChild::Left)->activeSelf());
  SpaceshipItem choice;
  ASSERT_EQ(workshop_files::loadSpaceship(dir.path().string(), choice), 1);
  EXPECT_EQ(choice.rocketID, 1);
  // Opens the preference file afresh instead of asking the running engine, so this checks that the
  // reduced coin count reached the disk.
  EXPECT_EQ(engine::PreferenceStore(dir.path() / "preferences.json").getInt("collectedCoin"), left);
}

TEST_F(WorkshopContentTest, ALaunchTappedWhileAPanelComesInFliesWithTheLevelPaidFor) {
  open();  // a fresh install: no coins, the free hull and colour
  // Held as a Ref because the launch replaces the workshop scene while the loop below is still
  // running. The loop tests it before each use, which a plain pointer could not offer once the
  // component is gone.
  const engine::Ref<SpaceshipPower> power(*game.findComponent<SpaceshipPower>());
  // Taken before the side-rocket panel is opened, so no preview is counted in it.
  const int32_t paidFor = power->spaceshipLevel;
  tap("rocketChooser");
  seconds(1.0);  // the side-rocket panel is still sliding in
  tap("playGame");
  // The side rockets' preview would lift the level if the workshop went on under the overlay.
  for (int i = 0; i < 600 && game.activeSceneName() != scenes::kRamp; ++i) {
    if (power) {
      ASSERT_EQ(power->spaceshipLevel, paidFor) << "the workshop changed after the launch tap";
    }
    game.runFrame(kFrame);
  }
  ASSERT_EQ(game.activeSceneName(), scenes::kRamp);
  EXPECT_EQ(RunContext::of(game).spaceshipLevel, paidFor);
  EXPECT_EQ(engine::PreferenceStore(dir.path() / "preferences.json").getInt("collectedCoin", 0), 0);
}

// Where a child's finger lands on `name` (its centre, or a corner just inside it).
std::vector<engine::Vec2> reachOf(engine::Engine& game, const std::string& name) {
  // Gives screen points with the centre first, which callers take as [0]. The result is empty if
  // the object is not found or has no rectangle or canvas, so those callers must name an object
  // that is on show.
  engine::SceneObject* o = game.find(name);
  const auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
  const engine::Canvas* canvas = o ? engine::Canvas::of(*o) : nullptr;
  if (!rect || !canvas) return {};
  std::vector<engine::Vec2> points;
  const engine::Vec2 lo = rect->localMin(), hi = rect->localMax(), c = rect->localCenter();
  // Each corner is pulled a tenth of the way to the centre to stay inside the edge. A rectangle
  // from (-50, -20) to (50, 20) gives (0, 0), (-45, -18), (45, 18), (-45, 18) and (45, -18).
  for (engine::Vec2 p : {c, c + (lo - c) * 0.9f, c + (hi - c) * 0.9f, engine::Vec2{lo.x, hi.y} * 0.9f + c * 0.1f,
                         engine::Vec2{hi.x, lo.y} * 0.9f + c * 0.1f})
    if (auto screen = canvas->worldToScreen(o->transformPoint({p.x, p.y, 0}))) points.push_back(*screen);
  return points;
}

// Touches a place, not a name, so whatever lies on top there receives it. Down and up fall in
// separate frames, and the finger number only has to be the same in both.
void touch(engine::Engine& game, engine::Vec2 at) {
  game.input().touchDown(7, at);
  game.runFrame(kFrame);
  game.input().touchUp(7, at);
  game.runFrame(kFrame);
}

TEST(WorkshopBuyButtonTest, AppearsUnderNoButtonTheChildWasReachingForAtAnyWindowSize) {
  // Landscape, squarer and upright windows. Each size gets a new folder and engine, so every round
  // starts with 15 coins and nothing bought.
  for (engine::Vec2 size : {engine::Vec2{1280, 720}, {800, 600}, {1920, 1080}, {720, 1280}}) {
    SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    testing_support::TempDir dir;
    engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 3, .screen = {int(size.x), int(size.y)}}};
    content::registerGameContent(game);
    game.prefs().setInt("collectedCoin", 15);
    ASSERT_TRUE(game.startWithScene(scenes::kSpaceBuilder));
    game.runFrame(kFrame);
    // Measured before the rocket panel is opened: these are the places a child could already be
    // aiming at when the buy button appears.
    std::vector<std::vector<engine::Vec2>> reach;
    for (const char* name : {"spaceshipChooser", "smokeChooser", "rocketChooser", "tankChooser", "playGame"})
      reach.push_back(reachOf(game, name));
    ASSERT_TRUE(game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, "rocketChooser"));
    for (double t = 0; t < 2.0; t += kFrame) game.runFrame(kFrame);
    engine::SceneObject* buy = game.find("BuyButton");
    ASSERT_TRUE(buy && buy->activeInHierarchy()) << "side rockets 1 are previewed with their price";
    for (const auto& points : reach)
      for (engine::Vec2 p : points) {
        // Asks which button would take a touch at this point. Hitting none or another button is
        // fine; only the buy button fails the test.
        const engine::Button* hit = game.service<engine::UiEvents>().hitTest(p);
        EXPECT_FALSE(hit && &hit->object() == buy) << "the buy button covers a button at " << p.x << ", " << p.y;
      }
    // The child reaches for "tanks" once the buy button would take a touch.
    for (double t = 0; t < 1.0; t += kFrame) game.runFrame(kFrame);
    // Entry 3 is "tankChooser", in the order of the names above, and its point 0 is the centre.
    // The unchanged 15 coins show that the touch bought nothing.
    touch(game, reach[3][0]);
    EXPECT_EQ(game.findComponent<SpaceshipMarketController>()->collectedCoin, 15);
  }
}

TEST_F(WorkshopContentTest, TheBuyButtonTakesNoTouchForItsFirstMoments) {
  game.prefs().setInt("collectedCoin", 100);
  open();
  tap("rocketChooser");
  engine::SceneObject* buy = nullptr;
  // Looks the button up again every frame, because find() gives null while it is hidden. Stopping
  // at the first frame it shows makes the waits below count from its appearance.
  for (int i = 0; i < 300 && !(buy && buy->activeInHierarchy()); ++i) {
    game.runFrame(kFrame);
    buy = game.find("BuyButton");
  }
  ASSERT_TRUE(buy && buy->activeInHierarchy());
  const engine::Vec2 centre = reachOf(game, "BuyButton")[0];
  auto* market = game.findComponent<SpaceshipMarketController>();
  seconds(0.3);
  touch(game, centre);
  EXPECT_EQ(market->collectedCoin, 100) << "a tap 0.3 s after the buy button came bought a part";
  // Brings the time since the button appeared to a little over 0.7 s, counting the 0.3 s before
  // and the frames of the first touch. The same touch must now buy, which shows that the earlier
  // one failed because of its timing and not its position.
  seconds(0.4);
  touch(game, centre);
  EXPECT_EQ(market->collectedCoin, 100 - content::catalogue::partsOf(Kind::SideRockets)[0].price);
}

}  // namespace
