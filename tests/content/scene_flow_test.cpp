// The game's scene flow as the content builds it: splash to menu, the menu's named objects,
// the ramp's countdown driven by its own tween event, and the way on to the flight.
#include <gtest/gtest.h>

#include "content/game_content.h"
#include "game/scenes/child_layout.h"
#include "platform/device.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "game/scenes/loading_script.h"
#include "game/core/scene_names.h"
#include "tests/support/fixtures.h"

namespace {

using testing_support::kFrame;

// Each test gets its own directory, log and engine, so nothing saved by one test is seen by
// another.
class SceneFlowContentTest : public ::testing::Test {
 protected:
  void SetUp() override { content::registerGameContent(game); }
  bool runUntilScene(const std::string& name, double seconds) {
    // No extra frame is played after the scene changes, so tests that need the new scene to have
    // run play one themselves.
    for (double t = 0; t < seconds && game.activeSceneName() != name; t += kFrame) game.runFrame(kFrame);
    return game.activeSceneName() == name;
  }
  // Reaches the panel by its index under the loading object, and gives null when the scene has no
  // such object.
  engine::SceneObject* loadingPanel() {
    engine::SceneObject* loading = game.find(scenes::kLoading);
    return loading ? loading->child(LoadingChild::Panel) : nullptr;
  }
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  // Declared last because it is built from dir, and so that it is destroyed before the directory
  // and the log.
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 5, .screen = {1280, 720}}};
};

TEST_F(SceneFlowContentTest, ScenesAreListedInTheOrderTheSplashRelies) {
  const auto names = game.sceneNames();
  // Stops the test before the indexing below could run past the end of a shorter list.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], scenes::kSplash);
  EXPECT_EQ(names[1], scenes::kProfiles);
  EXPECT_EQ(names[2], scenes::kMenu);
  // For these two only their presence is checked, not their place in the order.
  EXPECT_TRUE(game.hasScene(scenes::kRamp));
  EXPECT_TRUE(game.hasScene(scenes::kSpaceScene));
}

TEST_F(SceneFlowContentTest, SplashLeadsToAMenuWithEverythingItsScriptsTapByName) {
  ASSERT_TRUE(game.startWithScene(scenes::kSplash));
  // The fresh directory holds a single child, so the splash passes over the picker.
  ASSERT_TRUE(runUntilScene(scenes::kMenu, 2.5));
  game.runFrame(kFrame);
  for (const char* name : {"MenuPlay", "SoundButton", "MusicButton", "BadgesButton", "ProfileButton", "Start_00060", "start", "final"})
    EXPECT_NE(game.find(name), nullptr) << name;
  for (const char* name : {"SoundButton", "MusicButton"}) {
    SCOPED_TRACE(name);
    ASSERT_GE(game.find(name)->childCount(), 1);
    EXPECT_EQ(game.find(name)->child(0)->name(), "Off") << "child 0 is the off mark";
  }
  ASSERT_NE(loadingPanel(), nullptr);
  EXPECT_FALSE(loadingPanel()->activeSelf());
  EXPECT_NE(loadingPanel()->getComponent<LoadingScript>(), nullptr);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(SceneFlowContentTest, MenuTapsDropAtMostElevenRocksThatFallAwayAndTakeNothingElse) {
  ASSERT_TRUE(game.startWithScene(scenes::kMenu));
  game.runFor(0.5);
  engine::SceneObject* rocks = game.find("Rocks");
  ASSERT_NE(rocks, nullptr);
  // One frame with the finger down and one with it up, so that each call counts as a separate tap.
  auto tap = [&](engine::Vec2 pixels) {
    game.input().touchDown(1, pixels);
    game.runFrame(kFrame);
    game.input().touchUp(1, pixels);
    game.runFrame(kFrame);
  };
  tap({300, 40});  // below the bottom mark: the ground stays clear
  EXPECT_EQ(rocks->childCount(), 0);
  // Fifteen taps from x = 200 to x = 900, four more than the limit. They take 30 frames in all,
  // too short a time for the first rocks to fall away and make room.
  for (int i = 0; i < 15; ++i) tap({200.0f + 50.0f * static_cast<float>(i), 560});
  EXPECT_EQ(rocks->childCount(), 11);
  game.runFor(4);
  EXPECT_EQ(rocks->childCount(), 0) << "every rock fell into the strip below the view";
  // Clearing the rocks must leave the menu's own objects alone.
  for (const char* name : {"MenuPlay", "Start_00060", "SoundButton", "Planet", "Moon"})
    EXPECT_NE(game.find(name), nullptr) << name;
  // The limit is on rocks present at one time, not on taps since the menu began.
  tap({640, 560});
  EXPECT_EQ(rocks->childCount(), 1) << "room for new rocks";
}

TEST_F(SceneFlowContentTest, BadgeCollectionShowsEarnedBadgesInColourAndOpensAndCloses) {
  ASSERT_TRUE(game.startWithScene(scenes::kMenu));
  game.runFrame(kFrame);
  auto* progress = game.find("BadgesManager")->getComponent<DataManager>();
  ASSERT_NE(progress, nullptr);
  ASSERT_GE(progress->gamePrefs.badgesCompletedStatus->size(), 3u);
  (*progress->gamePrefs.badgesCompletedStatus)[2] = true;
  // Loading the menu again replaces its objects, so the progress pointer taken above must not be
  // used after this.
  game.loadScene(scenes::kMenu);  // written as the menu goes, read as it comes back
  game.runFor(0.2);

  auto& ui = game.service<engine::UiEvents>();
  EXPECT_EQ(game.find("BadgePanel"), nullptr);
  ASSERT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Tap, "BadgesButton"));
  game.runFrame(kFrame);
  ASSERT_NE(game.find("BadgePanel"), nullptr);
  // A tint of all ones leaves the picture in its own colours; any other tint marks a badge not yet
  // earned.
  auto colour = [&](const char* name) { return game.find(name)->getComponent<engine::Image>()->color(); };
  EXPECT_EQ(colour("Badge2"), (engine::Rgba{1, 1, 1, 1})) << "earned";
  EXPECT_NE(colour("Badge1"), (engine::Rgba{1, 1, 1, 1})) << "still to earn";
  auto* play = game.find("MenuPlay");
  // The hit test works in screen pixels, so the button's position is first converted through its
  // canvas.
  const auto centre = engine::Canvas::of(*play)->worldToScreen(play->position());
  ASSERT_TRUE(centre);
  EXPECT_NE(ui.hitTest(*centre), play->getComponent<engine::Button>()) << "the open panel keeps taps off play";
  ASSERT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Tap, "CloseBadgesButton"));
  game.runFrame(kFrame);
  EXPECT_EQ(game.find("BadgePanel"), nullptr);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(SceneFlowContentTest, RampCountsDownByItsOwnTweenEventThenFliesOnToTheFlight) {
  ASSERT_TRUE(game.startWithScene(scenes::kRamp));
  auto* display = game.find("CountDown");
  ASSERT_NE(display, nullptr);
  auto shown = [&] { return display->getComponent<engine::SpriteRenderer>()->sprite()->name; };
  EXPECT_EQ(shown(), "Digit3");
  // The extra tenth keeps each check clear of the change itself: the clock stands at 1.1, then
  // 2.1, then 3.1 seconds.
  game.runFor(1.1);
  EXPECT_EQ(shown(), "Digit2");
  game.runFor(1.0);
  EXPECT_EQ(shown(), "Digit1");
  // The recording device keeps the pulses it is asked for, so the test can count them: none while
  // a digit shows, one at lift-off.
  auto& device = *game.service<engine::Device>().recording();
  EXPECT_TRUE(device.pulses().empty());
  game.runFor(1.0);
  EXPECT_EQ(device.pulses().size(), 1u) << "lift-off";
  auto* ship = game.findWithTag(scenes::kSpaceshipTag);
  ASSERT_NE(ship, nullptr);
  EXPECT_TRUE(ship->child(0)->child(0)->activeSelf()) << "the flames are lit";

  ASSERT_TRUE(runUntilScene(scenes::kSpaceScene, 12));
  game.runFrame(kFrame);
  // Exactly one object carries the tag, so the ramp's rocket must not linger beside the one in
  // flight.
  EXPECT_EQ(game.findAllWithTag(scenes::kSpaceshipTag).size(), 1u);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
