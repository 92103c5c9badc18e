// A player's own folder beside the data directory: the player's files and preferences go there,
// while the keys named as the device's stay in the data directory's own file for every player.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/preferences.h"
#include "tests/support/fixtures.h"

using namespace engine;  // as in the other engine tests, which a unity batch compiles with this file

namespace {

namespace fs = std::filesystem;

TEST(ProfileDirectoryTest, APlayersPreferencesAreItsOwnAndTheDevicesKeysAreShared) {
  testing_support::TempDir dir;
  const fs::path second = dir.path() / "players" / "2";
  {
    engine::Engine game(engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}});
    EXPECT_EQ(game.profileDirectory(), dir.path());
    game.prefs().setInt("coins", 40);
    game.prefs().setInt("Sound", 1);
    game.prefs().setString("Width", "wide");

    game.useProfileDirectory(second, {"Sound", "Width"});
    EXPECT_EQ(game.persistentDataPath(), second.string());
    EXPECT_TRUE(fs::is_directory(second));
    EXPECT_EQ(game.prefs().getInt("coins", -1), -1) << "a new player starts with nothing";
    EXPECT_EQ(game.prefs().getInt("Sound", -1), 1) << "the device's switch is the same";
    game.prefs().setInt("coins", 7);
    game.prefs().setInt("Sound", 0);
    game.prefs().setRule("Width", [](const engine::PreferenceStore::Value& v) { return std::holds_alternative<int32_t>(v); }, "a number");
    EXPECT_FALSE(game.devicePrefs().hasKey("Width")) << "a routed key's rule rules the shared store";
    game.runFrame(1.0 / 60);  // the end of the frame writes both files
    EXPECT_EQ(engine::PreferenceStore(second / "preferences.json").values(),
              (std::map<std::string, engine::PreferenceStore::Value>{{"coins", 7}}));
    EXPECT_EQ(engine::PreferenceStore(dir.path() / "preferences.json").getInt("Sound", -1), 0);

    game.useProfileDirectory(dir.path(), {"Sound"});
    EXPECT_EQ(game.prefs().getInt("coins", -1), 40) << "back in the data directory's own file";
    EXPECT_EQ(game.prefs().getInt("Sound", -1), 0);
    game.useProfileDirectory(second, {"Sound"});
    game.prefs().setInt("coins", 8);
  }
  EXPECT_EQ(engine::PreferenceStore(second / "preferences.json").getInt("coins", -1), 8) << "written as the engine ends";
  EXPECT_EQ(engine::PreferenceStore(dir.path() / "preferences.json").getInt("coins", -1), 40);
}

}  // namespace
