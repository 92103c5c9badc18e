// Part selection on the spaceship on show: the turntable, the free hull, the previews, the
// exhaust colours, and saved choices that name parts the catalogue does not have.

#include "engine/media.h"
#include "engine/tween.h"
#include "save/workshop_files.h"
#include "tests/game/workshop/workshop_fixture.h"
#include "game/workshop/spaceship_layout.h"

namespace workshop_test {
namespace {

// Opens the workshop with given coins, saved choice and owned parts, taps catalogue items and
// reads back what the ship, the panels and the loader show. Hulls go through a turntable that
// locks for 0.75 s, so tests wait 0.8 s between taps that must count. Colours, side rockets and
// tanks are previewed on the ship as soon as their panel opens or a button is tapped, while the
// loader's ids take on owned parts only. The last tests cover the stored exhaust colour and the
// choice written on closing.
class AssemblyTest : public WorkshopTest {
 protected:
  // Looks the hull up anew on each call, because a hull change puts another object on show.
  engine::ParticleEffect& exhaust(int i) const {
    return *spaceship()->child(SpaceshipChild::Exhaust)->child(i)->getComponent<engine::ParticleEffect>();
  }
  bool exhaustOn(int i) const { return spaceship()->child(SpaceshipChild::Exhaust)->child(i)->activeSelf(); }
};

TEST_F(AssemblyTest, TheTurntableIgnoresHullTapsWhileItTurns) {
  open({.coins = 0});
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 2));
  EXPECT_TRUE(body->systemLocked);
  EXPECT_TRUE(buyPanel->child(BuyPanelChild::InputBlocker)->activeSelf());
  // 0.7 s is just short of the 0.75 s turn, so the tap on hull 3 must be dropped, not kept for
  // later: after the lock opens, hull 3 appears only because it is tapped again.
  seconds(0.7);
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 3));
  EXPECT_EQ(body->selectedIndex, 2);
  seconds(0.1);  // 0.75 s have passed
  EXPECT_FALSE(body->systemLocked);
  EXPECT_FALSE(buyPanel->child(BuyPanelChild::InputBlocker)->activeSelf());
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 3));
  EXPECT_EQ(body->selectedIndex, 3);
  EXPECT_EQ(spaceship()->name(), "Spaceship3");
}

TEST_F(AssemblyTest, AHalfTurnBringsTheNewHullToTheFrontUpright) {
  open({.coins = 0});
  // Taken before the turn, so the new hull is compared with the place where the old one stood.
  const engine::Vec3 front = spaceship()->position();
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 2));
  seconds(0.8);
  EXPECT_EQ(spaceship()->name(), "Spaceship2");
  EXPECT_NEAR(spaceship()->position().x, front.x, 1e-3);
  EXPECT_NEAR(spaceship()->position().y, front.y, 1e-3);
  // Brings the angle into 0 to 360, then the smaller of z and 360 - z is its distance from
  // upright. A tiny negative angle such as -0.005 becomes 359.995 and still counts as 0.005 away.
  const float z = std::fmod(std::fmod(spaceship()->eulerAngles().z, 360.0f) + 360.0f, 360.0f);
  EXPECT_NEAR(std::min(z, 360 - z), 0, 1e-2);
  // The old hull is not destroyed by the turn but waits on the other mount.
  EXPECT_EQ(body->waitPoint->child(0)->name(), "Spaceship1");
}

// However long a child browses, the turntable holds the hull on show and the one before it.
TEST_F(AssemblyTest, BrowsingHullsKeepsOneSpaceshipOnEachMount) {
  open({.coins = 0});
  // The workshop opens on hull 1 and no entry repeats the hull before it, since tapping the hull
  // on show does nothing. That makes seven real changes; if old hulls were kept, eight spaceships
  // would be found instead of two.
  for (int32_t hull : {2, 3, 1, 2, 3, 1, 3}) {
    body->selectSpaceship(item<_BodyItem>(bodyPanel, hull));
    seconds(0.8);
  }
  EXPECT_EQ(engine->findAllWithTag("Spaceship").size(), 2u);
  EXPECT_EQ(body->currentPoint->childCount(), 1);
  EXPECT_EQ(body->waitPoint->childCount(), 1);
  EXPECT_EQ(spaceship()->name(), "Spaceship3");
}

TEST_F(AssemblyTest, TappingTheHullOnShowDoesNothing) {
  open({.coins = 0});
  // Called after opening, so that the check for sounds at the end is about the tap alone.
  forgetSounds();
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 1));
  EXPECT_FALSE(body->systemLocked);
  EXPECT_FALSE(engine::tween::hasTween(*circlePoint));
  EXPECT_TRUE(others().empty());
}

TEST_F(AssemblyTest, TheFreeHullAlwaysShowsThePlayButton) {
  // Hull 2 is the only owned part, so the play button shown for hull 1 further down cannot come
  // from the owned list.
  open({.coins = 0, .saved = SpaceshipItem{2, 1, -1, -1}, .owned = {BodyItem{2, "", "", 50, 8}}});
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 3));  // not owned
  seconds(0.8);
  EXPECT_FALSE(playGame->activeSelf());
  EXPECT_EQ(priceShown(), "120");
  body->selectSpaceship(item<_BodyItem>(bodyPanel, 1));
  // Checked without waiting for the turn: the buttons and the loader's hull id follow the tap at
  // once.
  EXPECT_TRUE(playGame->activeSelf());
  EXPECT_TRUE(controllerPanel->activeSelf());
  EXPECT_FALSE(buyPanel->activeSelf());
  EXPECT_EQ(loader->bodyID, 1);
}

TEST_F(AssemblyTest, AFreshInstallationPreviewsTheFirstSideRocketsWithTheirPrice) {
  open({.coins = 0});
  EXPECT_TRUE(log.has("spaceship.dat - Not Found Error..."));
  EXPECT_TRUE(log.has("market.list - Not Found Error..."));
  // Before the panel opens no side rockets may show, since the preview belongs to panel 2 and not
  // to opening the workshop.
  EXPECT_FALSE(sideRocketsShown());
  switchTo(2);
  EXPECT_TRUE(sideRocketsShown());
  EXPECT_EQ(sideRocketSprite(), "Rockets/rocket1");
  EXPECT_EQ(priceShown(), std::to_string(kRockets[0].value));
  EXPECT_TRUE(buyPanel->activeSelf());
  EXPECT_FALSE(playGame->activeSelf());
  EXPECT_FALSE(controllerPanel->activeSelf());
  ASSERT_TRUE(market->selectedItem);
  EXPECT_TRUE(std::holds_alternative<RocketItem>(*market->selectedItem));
  // -1 means no side rockets. The preview is visible and can be bought, but the choice that would
  // be launched has not changed.
  EXPECT_EQ(loader->rocketID, -1);
}

TEST_F(AssemblyTest, ATankIsPreviewedAndLogsWhetherItIsOwned) {
  open({.coins = 0, .owned = {TankItem{2, "", "", 45, 7}}});
  switchTo(3);
  EXPECT_TRUE(tankShown());
  EXPECT_EQ(tankSprite(), "Tanks/tank1");
  // Opening the panel previews tank 1, which is not owned, hence False. Tapping the owned tank 2
  // then logs True, and only that one reaches the loader.
  EXPECT_TRUE(log.has("False"));
  tanks->tankSelection(item<_TankItem>(tankPanel, 2));
  EXPECT_TRUE(log.has("True"));
  EXPECT_EQ(loader->tankID, 2);
  EXPECT_TRUE(playGame->activeSelf());
}

TEST_F(AssemblyTest, TheSavedChoiceIsBuiltWhenTheWorkshopOpens) {
  // The ids stand in the order hull, colour, side rockets, tank, so {3, 2, 2, 1} asks for hull 3,
  // colour 2, side rockets 2 and tank 1. All four are owned, and everything must be in place after
  // opening, without a tap or a wait.
  open({.saved = SpaceshipItem{3, 2, 2, 1},
        .owned = {BodyItem{3, "", "", 120, 15}, FireItem{2, "", "#33CC55FF", 20, 2}, RocketItem{2, "", "", 2, 60, 9},
                  TankItem{1, "", "", 25, 4}}});
  EXPECT_EQ(spaceship()->name(), "Spaceship3");
  EXPECT_NEAR(spaceship()->eulerAngles().z, 0, 1e-3);
  EXPECT_EQ(sideRocketSprite(), "Rockets/rocket2");
  EXPECT_EQ(tankSprite(), "Tanks/tank1");
  EXPECT_TRUE(highlighted(bodyPanel, 3));
  EXPECT_FALSE(highlighted(bodyPanel, 1));
  EXPECT_EQ(fire->selectedIndex, 2);
  EXPECT_EQ(rockets->selectedIndex, 2);
  EXPECT_EQ(tanks->selectedIndex, 1);
}

// A saved choice and the choice the workshop must make of it, both in the order hull, colour, side
// rockets, tank.
struct UnknownCase {
  const char* name;
  SpaceshipItem saved;
  SpaceshipItem expected;
};
void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }


class UnknownPartTest : public AssemblyTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownPartTest, ASavedPartTheCatalogueLacksFallsBackToTheFreeStart) {
  open({.saved = GetParam().saved});
  const SpaceshipItem e = GetParam().expected;
  // The loader's four ids are compared as one item, so a fallback that also changed a valid part
  // would fail here.
  EXPECT_EQ((SpaceshipItem{loader->bodyID, loader->fireID, loader->rocketID, loader->tankID}), e);
  EXPECT_EQ(spaceship()->name(), "Spaceship" + std::to_string(e.bodyID));
  EXPECT_EQ(body->selectedIndex, e.bodyID);
  EXPECT_TRUE(log.hasPart("in the catalogue"));
  switchTo(2);  // the panel opens on a button that is there
  EXPECT_EQ(sideRocketSprite(), "Rockets/rocket1");
}

// Hull and colour fall back to 1, side rockets and tank to -1 for none. Only the unknown id is
// replaced: {2, 9, -1, -1} keeps hull 2 and becomes {2, 1, -1, -1}. The lowest 32-bit value is
// written as a subtraction because 2147483648 by itself does not fit a 32-bit int; it checks that
// a negative id other than -1 is not taken for none.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownPartTest,
    ::testing::Values(UnknownCase{"Hull", {9, 1, -1, -1}, {1, 1, -1, -1}},
                      UnknownCase{"Colour", {1, 0, -1, -1}, {1, 1, -1, -1}},
                      UnknownCase{"SideRockets", {1, 1, 3, -1}, {1, 1, -1, -1}},
                      UnknownCase{"NegativeSideRockets", {1, 1, -2147483647 - 1, -1}, {1, 1, -1, -1}},
                      UnknownCase{"Tank", {1, 1, -1, 7}, {1, 1, -1, -1}},
                      UnknownCase{"OnlyTheUnknownPart", {2, 9, -1, -1}, {2, 1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssemblyTest, BrowsingAColourNotOwnedColoursTheExhaustButKeepsTheChoice) {
  open({.coins = 0});
  switchTo(1);
  EXPECT_TRUE(exhaustOn(0));
  EXPECT_TRUE(exhaustOn(1));
  fire->colorSelection(item<_FireItem>(firePanel, 3));
  // Item ids count from 1 and the arrays from 0, so colour 3 is entry 2. Both exhaust flames have
  // to change together.
  EXPECT_EQ(exhaust(0).startColor(), *engine::Rgba::fromHex(kColourIds[2]));
  EXPECT_EQ(exhaust(1).startColor(), *engine::Rgba::fromHex(kColourIds[2]));
  EXPECT_EQ(priceShown(), std::to_string(kColours[2].value));
  EXPECT_FALSE(playGame->activeSelf());
  EXPECT_FALSE(controllerPanel->activeSelf());
  // The stored colour is still the default: trying a colour that is not owned changes only what is
  // seen.
  EXPECT_EQ(engine->prefs().getString("colorID"), "#FF611AFF");
  ASSERT_TRUE(market->selectedItem);
  EXPECT_TRUE(std::holds_alternative<FireItem>(*market->selectedItem));
}

TEST_F(AssemblyTest, LeavingTheColourPanelPutsTheExhaustOutInTheDefaultColour) {
  open({.coins = 0, .owned = {FireItem{2, "", "#33CC55FF", 20, 2}}});
  switchTo(1);
  fire->colorSelection(item<_FireItem>(firePanel, 2));
  // An owned colour is stored as soon as it is tapped, without leaving the panel.
  EXPECT_EQ(engine->prefs().getString("colorID"), "#33CC55FF");
  switchTo(0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(exhaustOn(i));
    EXPECT_EQ(exhaust(i).startColor(), *engine::Rgba::fromHex("#FF611AFF"));
  }
  // Only the flames return to the default; the stored choice has to outlast the panel, or the
  // launch would lose the colour.
  EXPECT_EQ(engine->prefs().getString("colorID"), "#33CC55FF");
}

TEST_F(AssemblyTest, TheColourPanelOpensInTheSavedOwnedColour) {
  open({.saved = SpaceshipItem{1, 2, -1, -1}, .owned = {FireItem{2, "", "#33CC55FF", 20, 2}}});
  // Overwrites the stored colour after opening, so the colour seen next can only come from the
  // saved, owned item 2. Opening the panel must also write that colour back.
  engine->prefs().setString("colorID", "#00000000");
  switchTo(1);
  EXPECT_EQ(exhaust(0).startColor(), *engine::Rgba::fromHex("#33CC55FF"));
  EXPECT_EQ(fire->selectedColor, "#33CC55FF");
  EXPECT_EQ(engine->prefs().getString("colorID"), "#33CC55FF");
  EXPECT_TRUE(log.has("FireItem"));
}

TEST_F(AssemblyTest, AFreshInstallationStoresTheDefaultColour) {
  open();
  EXPECT_EQ(engine->prefs().getString("colorID"), "#FF611AFF");
}

TEST_F(AssemblyTest, LeavingWithoutBuyingRewritesTheSameChoice) {
  open({.saved = SpaceshipItem{1, 1, -1, -1}});
  close();
  // Starts with zeros, which differ from the expected ids, so a load that filled in nothing would
  // be noticed.
  SpaceshipItem choice{0, 0, 0, 0};
  ASSERT_EQ(workshop_files::loadSpaceship(dataPath(), choice), 1);
  EXPECT_EQ(choice, (SpaceshipItem{1, 1, -1, -1}));
}

}  // namespace
}  // namespace workshop_test
