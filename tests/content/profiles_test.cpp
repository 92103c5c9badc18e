// Several children on one device, played headless through the picker and the menu: each keeps
// their own coins, missions, badges and rocket, and all share the sound switches.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "content/game_content.h"
#include "content/profiles_scene.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/ui.h"
#include "game/core/run_context.h"
#include "game/core/scene_names.h"
#include "game/scenes/profile_manager.h"
#include "save/data_manager.h"
#include "save/preference_keys.h"
#include "save/profiles.h"
#include "save/workshop_files.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;
namespace keys = preference_keys;
using testing_support::kFrame;

// Binary mode keeps the bytes as they are on disk, so two snapshots compare equal only when the
// content is the same. A file that can't be opened reads as an empty string.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The empty braces are a default-made iterator, which marks the end of the stream, so the string
  // takes in the whole file.
  return {std::istreambuf_iterator<char>(in), {}};
}

// One run of the game on a data directory, as spacegame starts it.
struct GameRun {
  // Only registers the content; the test must start a scene itself. A second GameRun on the same
  // directory, made after the first is gone, stands for a restart.
  explicit GameRun(const fs::path& dir, engine::Screen screen = {}) : game(engine::EngineConfig{.dataDirectory = dir, .seed = 3, .screen = screen}) {
    content::registerGameContent(game);
  }
  bool tap(const std::string& name) { return game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, name); }
  // Steps frames until the scene is active or the game time runs out, then plays one more frame so
  // that a scene just entered has run before its objects are looked up. The answer is taken after
  // that extra frame.
  bool runUntilScene(const std::string& name, double seconds = 3) {
    for (double t = 0; t < seconds && game.activeSceneName() != name; t += kFrame) game.runFrame(kFrame);
    game.runFrame(kFrame);
    return game.activeSceneName() == name;
  }
  // The progress the menu's badge collection reads and writes back as the menu ends.
  GameData& progress() { return game.find("BadgesManager")->getComponent<DataManager>()->gamePrefs; }
  int coins() { return game.prefs().getInt(keys::kCollectedCoin, 0); }
  // The item starts as a default SpaceshipItem, the value a child without a saved rocket is
  // compared with.
  SpaceshipItem rocket() {
    SpaceshipItem item;
    workshop_files::loadSpaceship(game.persistentDataPath(), item);
    return item;
  }
  // Child 0 of the switch is its "Off" mark, so an active mark means the sound is off.
  bool soundMarkedOff() { return game.find("SoundButton")->child(0)->activeSelf(); }
  // From the menu's corner picture back to the picker, and on as the child at `place`.
  void switchTo(int place) {
    // Must be called from the menu, where the corner picture is. Leaving the menu also writes the
    // progress of the child who was playing, so values set through progress() are kept by this
    // step.
    ASSERT_TRUE(tap("ProfileButton"));
    ASSERT_TRUE(runUntilScene(scenes::kProfiles));
    // Places count from 1, as do the names of the picker's pictures.
    ASSERT_TRUE(tap("Profile" + std::to_string(place)));
    ASSERT_TRUE(runUntilScene(scenes::kMenu));
  }
  // The menu with the settings card's panel of children open, as its "ProfilesManage" opens it
  // behind the grown-ups' gate.
  void openChildrenPanel() {
    // An ASSERT_ here ends only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    ASSERT_TRUE(game.startWithScene(scenes::kMenu));
    game.runFrame(kFrame);
    // The panel is still closed at this point, so inactive objects have to be searched too.
    auto managers = game.findComponents<ProfileManager>(/*includeInactive=*/true);
    ASSERT_EQ(managers.size(), 1u) << "the settings card's panel of children";
    managers.front()->open();
    game.runFrame(kFrame);
  }
  engine::Engine game;
};

// Plays child 1, child 2, child 1 and child 2 again. The first switch shows that a new child
// starts empty, the later two that each child's values survive the other's turn.
TEST(ProfilesContentTest, TwoChildrenPlayedInTurnKeepTheirOwnProgressAndShareTheSoundSwitches) {
  testing_support::LogCapture log;
  // Locals are destroyed in reverse order, so the game ends while its directory and the log
  // capture still exist.
  testing_support::TempDir dir;
  GameRun run(dir.path());
  // The second child is added before the splash starts, because with a single child the splash
  // goes straight to the menu.
  ASSERT_TRUE(profiles::Profiles::of(run.game).add(1));
  ASSERT_TRUE(run.game.startWithScene(scenes::kSplash));
  ASSERT_TRUE(run.runUntilScene(scenes::kProfiles)) << "two children: the splash asks who plays";
  ASSERT_TRUE(run.tap("Profile1"));
  ASSERT_TRUE(run.runUntilScene(scenes::kMenu));

  // The first child: coins, a mission, a badge, a rocket, and the sound switched off.
  run.game.prefs().setInt(keys::kCollectedCoin, 40);
  // This changes memory only and reaches the disk when switchTo leaves the menu. The reference
  // belongs to this menu's object, so progress() is called afresh after each switch.
  run.progress().missionIndex = 2;
  (*run.progress().badgesCompletedStatus)[0] = true;
  workshop_files::saveSpaceship(run.game.persistentDataPath(), {3, 2, 1, 1});
  ASSERT_TRUE(run.tap("SoundButton"));
  run.game.runFrame(kFrame);
  // The run context lives in memory and not in the child's files, so a switch has to reset it; the
  // 3 set here must read 0 for the second child.
  RunContext::of(run.game).spaceshipLevel = 3;

  run.switchTo(2);
  EXPECT_EQ(run.coins(), 0);
  EXPECT_EQ(run.progress().missionIndex, 0);
  EXPECT_FALSE((*run.progress().badgesCompletedStatus)[0]);
  EXPECT_EQ(run.rocket(), SpaceshipItem{}) << "a new child starts with the free rocket";
  EXPECT_EQ(RunContext::of(run.game).spaceshipLevel, 0) << "and a rocket of its own level";
  // The default is 1, the opposite of what is expected, so a missing key can't pass for a switch
  // that is off.
  EXPECT_EQ(run.game.prefs().getInt(keys::kSound, 1), 0) << "the sound switch is the device's";
  EXPECT_TRUE(run.soundMarkedOff());

  run.game.prefs().setInt(keys::kCollectedCoin, 7);
  run.progress().missionIndex = 1;
  // Each number differs from the first child's {3, 2, 1, 1}, so a rocket read from the wrong
  // child's folder would show.
  workshop_files::saveSpaceship(run.game.persistentDataPath(), {2, 1, -1, -1});
  ASSERT_TRUE(run.tap("SoundButton"));  // and the second child switches it on again
  run.game.runFrame(kFrame);

  // Leaving the menu now writes the second child's progress; the first child's 40 coins and
  // mission 2 must come back untouched by the 7 and 1.
  run.switchTo(1);
  EXPECT_EQ(run.coins(), 40);
  EXPECT_EQ(run.progress().missionIndex, 2);
  EXPECT_TRUE((*run.progress().badgesCompletedStatus)[0]);
  EXPECT_EQ(run.rocket(), (SpaceshipItem{3, 2, 1, 1}));
  EXPECT_EQ(run.game.prefs().getInt(keys::kSound, 0), 1);
  EXPECT_FALSE(run.soundMarkedOff());

  run.switchTo(2);
  EXPECT_EQ(run.coins(), 7);
  EXPECT_EQ(run.progress().missionIndex, 1);
  EXPECT_EQ(run.rocket(), (SpaceshipItem{2, 1, -1, -1}));
  run.game.runFrame(kFrame);

  // On disk: the second child's files in its folder, the switches only in the data directory's own file.
  const engine::PreferenceStore second(dir.path() / "profiles" / "2" / "preferences.json");
  // The default of -1 tells a missing key from a stored 0. The files are read while the game still
  // runs, so the values must have been written without waiting for it to end.
  EXPECT_EQ(second.getInt(keys::kCollectedCoin, -1), 7);
  EXPECT_FALSE(second.hasKey(keys::kSound));
  EXPECT_TRUE(fs::exists(dir.path() / "profiles" / "2" / "GamePrefs.dat"));
  EXPECT_TRUE(fs::exists(dir.path() / "profiles" / "2" / "spaceship.dat"));
  const engine::PreferenceStore device(dir.path() / "preferences.json");
  // The data directory's own file serves twice: it holds the first child's coins and the switches
  // that all children share.
  EXPECT_EQ(device.getInt(keys::kCollectedCoin, -1), 40);
  EXPECT_EQ(device.getInt(keys::kSound, -1), 1);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST(ProfilesContentTest, AnEarlierVersionsDataDirectoryIsTheFirstChildWithEverythingItHeld) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  {  // one child played, before there were profiles: the files stand in the data directory itself
    // The inner block ends this game before its files are examined and before a second game opens
    // the directory. Its end also writes the progress set below.
    GameRun before(dir.path());
    ASSERT_TRUE(before.game.startWithScene(scenes::kMenu));
    before.game.runFrame(kFrame);
    before.game.prefs().setInt(keys::kCollectedCoin, 25);
    before.game.prefs().setString(keys::kColorID, "#22CC55FF");
    before.progress().missionIndex = 3;
    workshop_files::saveSpaceship(before.game.persistentDataPath(), {4, 3, 2, 2});
  }
  // Playing as the only child writes no list of children, so the directory looks just as it did
  // before there were profiles.
  ASSERT_FALSE(fs::exists(dir.path() / profiles::kListFile));
  // Taken after the first run has ended, so it holds the finished file that must stay the same
  // byte for byte.
  const std::string progressBytes = bytesOf(dir.path() / "GamePrefs.dat");

  GameRun after(dir.path());
  ASSERT_TRUE(after.game.startWithScene(scenes::kSplash));
  ASSERT_TRUE(after.runUntilScene(scenes::kMenu)) << "one child: straight to the menu as before";
  EXPECT_EQ(after.coins(), 25);
  EXPECT_EQ(after.game.prefs().getString(keys::kColorID), "#22CC55FF");
  EXPECT_EQ(after.progress().missionIndex, 3);
  EXPECT_EQ(after.rocket(), (SpaceshipItem{4, 3, 2, 2}));

  // A second child joins: the first one's files stay exactly where and what they were.
  ASSERT_TRUE(content::playAsProfileAt(after.game, 2));
  EXPECT_EQ(bytesOf(dir.path() / "GamePrefs.dat"), progressBytes);
  // The path the game saves to moves with the chosen child: the first uses the data directory
  // itself, the second a folder under it.
  EXPECT_EQ(after.game.persistentDataPath(), (dir.path() / "profiles" / "2").string());
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST(ProfilesContentTest, ChoosingAChildNotYetMadeMakesItAndThoseBeforeItWithTheNextFreePictures) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  GameRun run(dir.path());
  // A reference to the game's own list, so the children made by playAsProfileAt below show up in
  // it.
  auto& children = profiles::Profiles::of(run.game);
  ASSERT_TRUE(children.add(1));  // the first child shows picture 0, the second picture 1
  // Moves the second child from picture 1 to picture 2. Pictures 0 and 2 are then taken, which
  // leaves a gap at 1 to be filled first.
  ASSERT_TRUE(children.setAvatar(2, 2));
  ASSERT_TRUE(content::playAsProfileAt(run.game, 4));
  ASSERT_EQ(children.count(), 4);
  // Asking for place 4 with two children makes two more. The third gets the lowest free picture,
  // 1; with 0, 1 and 2 taken, the fourth gets 3.
  EXPECT_EQ(children.at(3)->avatar, 1);
  EXPECT_EQ(children.at(4)->avatar, 3);
  EXPECT_EQ(children.current().folder, children.at(4)->folder);
  ASSERT_TRUE(run.game.startWithScene(scenes::kSplash));
  EXPECT_TRUE(run.runUntilScene(scenes::kMenu)) << "a child chosen already skips the picker";
  // Reads the list anew from disk, to show that every change was saved and not just held in
  // memory.
  EXPECT_EQ(profiles::load(dir.path()).profiles, children.all());
}

TEST(ProfilesContentTest, ThePickersPicturesAreBigOnWideAndTallScreensAndNamedForScripts) {
  testing_support::LogCapture log;
  // Three counts on four screens make twelve cases, each with a fresh directory and engine, so no
  // child carries over.
  for (const int count : {1, 2, 6})
    for (const engine::Screen screen : {engine::Screen{1280, 720}, engine::Screen{640, 360}, engine::Screen{720, 1280}, engine::Screen{1024, 768}}) {
      SCOPED_TRACE(std::to_string(count) + " children on " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
      testing_support::TempDir dir;
      GameRun run(dir.path(), screen);
      // Makes as many children as the case needs; for a count of 1 the first child is simply
      // chosen.
      ASSERT_TRUE(content::playAsProfileAt(run.game, count));
      // The picker is started directly, since the splash skips it once a child is chosen.
      ASSERT_TRUE(run.game.startWithScene(scenes::kProfiles));
      run.game.runFrame(kFrame);
      for (int place = 1; place <= count; ++place) {
        const engine::SceneObject* button = run.game.find("Profile" + std::to_string(place));
        ASSERT_NE(button, nullptr);
        // The rectangle's height is in canvas units; the canvas's scale factor turns it into
        // screen pixels.
        const float pixels = button->getComponent<engine::RectTransform>()->height() * engine::Canvas::of(*button)->scaleFactor();
        // A fifth of the screen's height at least: 144 pixels on 1280x720, 72 on 640x360 and 256
        // on 720x1280.
        EXPECT_GE(pixels, 0.2f * static_cast<float>(screen.height)) << "Profile" << place;
      }
      EXPECT_EQ(run.game.find("Profile" + std::to_string(count + 1)), nullptr);
    }
}

TEST(ProfilesContentTest, AGrownUpAddsAChildGivesAnotherPictureAndRemovesOneOnlyAfterTwoYeses) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  GameRun run(dir.path());
  ASSERT_NO_FATAL_FAILURE(run.openChildrenPanel());
  auto& children = profiles::Profiles::of(run.game);
  // An object that isn't found counts as not shown, and one under an inactive parent does too.
  const auto shown = [&](const char* name) {
    const engine::SceneObject* o = run.game.find(name);
    return o && o->activeInHierarchy();
  };

  // Adding only opens the pictures; the child is made when one is picked.
  ASSERT_TRUE(run.tap("ProfileAdd"));
  ASSERT_TRUE(shown("ProfilePictures"));
  ASSERT_TRUE(run.tap("PickAvatar5"));
  ASSERT_EQ(children.count(), 2);
  // The picture buttons are named from 1 but stored from 0, so "PickAvatar5" gives 4.
  EXPECT_EQ(children.at(2)->avatar, 4);
  EXPECT_FALSE(shown("ProfilePictures"));
  EXPECT_TRUE(run.game.find("ManageProfile2")->child(0)->activeSelf()) << "the new child is the one chosen";
  // With a child chosen, the same pictures change that child instead of adding another.
  ASSERT_TRUE(run.tap("ProfilePicture"));
  ASSERT_TRUE(run.tap("PickAvatar8"));
  EXPECT_EQ(children.at(2)->avatar, 7);

  // The first child (who is also the one playing) gets another picture, but is never removed.
  ASSERT_TRUE(run.tap("ManageProfile1"));
  ASSERT_TRUE(run.tap("ProfilePicture"));
  ASSERT_TRUE(run.tap("PickAvatar3"));
  EXPECT_EQ(children.at(1)->avatar, 2);
  // The corner belongs to the child who is playing, still the first, and it must change without
  // the menu being loaded again.
  EXPECT_EQ(run.game.find("ProfileButton")->getComponent<engine::Image>()->sprite()->name, content::avatarSprite(2))
      << "the menu's corner shows the new picture";
  EXPECT_FALSE(run.game.find("ProfileRemove")->getComponent<engine::Button>()->interactable());
  // The tap's result is left unchecked; what matters is that no question appears.
  run.tap("ProfileRemove");
  EXPECT_FALSE(shown("ProfileRemoveQuestion"));

  ASSERT_TRUE(run.tap("ManageProfile2"));
  ASSERT_TRUE(run.tap("ProfileRemove"));
  ASSERT_TRUE(run.tap("ProfileRemoveYes"));
  EXPECT_EQ(children.count(), 2) << "one yes is not enough";
  // A no after one yes cancels the count, so the next attempt needs both yeses again.
  ASSERT_TRUE(run.tap("ProfileRemoveNo"));
  EXPECT_EQ(children.count(), 2);
  ASSERT_TRUE(run.tap("ProfileRemove"));
  ASSERT_TRUE(run.tap("ProfileRemoveYes"));
  ASSERT_TRUE(run.tap("ProfileRemoveYes"));
  EXPECT_EQ(children.count(), 1);
  // Removing a child moves its folder under "removed" instead of deleting it.
  EXPECT_TRUE(fs::is_directory(dir.path() / "profiles" / "removed" / "2"));
  EXPECT_FALSE(shown("ManageProfile2"));
  ASSERT_TRUE(run.tap("ProfilesClose"));
  EXPECT_FALSE(shown("ProfilesPanel"));
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST(ProfilesContentTest, AGrownUpTypesAChildsNameThatThePickerShowsAfterARestart) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  {
    // The inner block ends this game, so the names below can reach the next one only through the
    // files.
    GameRun run(dir.path());
    ASSERT_NO_FATAL_FAILURE(run.openChildrenPanel());
    ASSERT_TRUE(run.tap("ProfileAdd"));
    ASSERT_TRUE(run.tap("PickAvatar3"));
    engine::Input& input = run.game.input();
    const auto shownName = [&] { return run.game.find("ProfileName")->child(0)->getComponent<engine::Text>()->text(); };
    // Feeds the text first, then the erasures, and plays one frame so that the label shows the
    // result.
    const auto type = [&](const std::string& text, int erase = 0) {
      input.text(text);
      for (int i = 0; i < erase; ++i) input.eraseBack();
      run.game.runFrame(kFrame);
    };

    // Escape leaves the name as it was, and gives the keys back to the game.
    ASSERT_TRUE(run.tap("ProfileName"));
    EXPECT_TRUE(input.typing());
    type("Deniz");
    // The bar is the typing mark on the label, not part of the name.
    EXPECT_EQ(shownName(), "Deniz|");
    input.keyDown(engine::Key::Escape);
    run.game.runFrame(kFrame);
    input.keyUp(engine::Key::Escape);
    EXPECT_FALSE(input.typing());
    EXPECT_TRUE(profiles::Profiles::of(run.game).at(2)->name.empty());
    EXPECT_TRUE(run.game.find("ProfilesPanel")->activeSelf()) << "Escape stopped the typing, not the panel";

    // Too long a name stops at twenty letters; a control character is refused; Backspace erases one letter.
    ASSERT_TRUE(run.tap("ProfileName"));
    // The limit counts letters, not bytes, since ü and ı take two bytes each in UTF-8. The refused
    // control character uses up none of the twenty: "Zeynep Gül " is 11, "Yıldız " brings it to 18
    // and "Ka" to 20.
    type("Zeynep\x07 Gül Yıldız Karadeniz");
    EXPECT_EQ(shownName(), "Zeynep Gül Yıldız Ka|");
    // Ten erasures take away " Yıldız Ka" and leave "Zeynep Gül"; the ş typed next makes the name
    // checked below.
    type("", 10);
    type("ş");
    ASSERT_TRUE(run.tap("ProfileNameDone"));
    EXPECT_FALSE(input.typing());
    EXPECT_EQ(profiles::Profiles::of(run.game).at(2)->name, "Zeynep Gülş");
    // In a child's row, child 0 is the mark of the one chosen and child 1 the name.
    EXPECT_EQ(run.game.find("ManageProfile2")->child(1)->getComponent<engine::Text>()->text(), "Zeynep Gülş");

    // Spaces alone are no name.
    ASSERT_TRUE(run.tap("ManageProfile1"));
    ASSERT_TRUE(run.tap("ProfileName"));
    type("   ");
    // Enter finishes the typing as the done button does, so the three spaces are really submitted
    // and not just abandoned.
    input.keyDown(engine::Key::Enter);
    run.game.runFrame(kFrame);
    EXPECT_EQ(profiles::Profiles::of(run.game).at(1)->name, "");
  }
  GameRun again(dir.path());
  ASSERT_TRUE(again.game.startWithScene(scenes::kProfiles));
  again.game.runFrame(kFrame);
  const engine::SceneObject* picture = again.game.find("Profile2");
  // Guards the child(0) below, as a picture has a label only when its child has a name.
  ASSERT_TRUE(picture && picture->childCount() > 0);
  EXPECT_EQ(picture->child(0)->getComponent<engine::Text>()->text(), "Zeynep Gülş");
  EXPECT_EQ(again.game.find("Profile1")->childCount(), 0u) << "no name, no label";
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
