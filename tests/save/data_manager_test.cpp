// The progress store against real files in a temporary data directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/files.h"
#include "save/data_manager.h"
#include "save/object_stream.h"
#include "tests/save/samples.h"
#include "tests/support/fixtures.h"
#include "tests/support/io_faults.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kFrame;

class DataManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    database->missions = std::make_shared<std::vector<MissionType>>(samples::threeMissions());
    engine.registerScene("Space Scene", [this](engine::Engine& e) {
      auto& dm = e.createObject("Managers").addComponent<DataManager>();
      dm.missionDatabase = database;
      dm.gamePrefs = sceneValue;
    });
    engine.registerScene("Menu", [](engine::Engine&) {});
    sceneValue.totalCoin = 77;
    sceneValue.missions = std::make_shared<std::vector<MissionType>>();
    sceneValue.badgesCompletedStatus = std::make_shared<std::vector<bool>>(9, true);
  }

  DataManager& start() {
    engine.time().setTimeScale(0);  // as a scene left paused would
    EXPECT_TRUE(engine.startWithScene("Space Scene"));
    DataManager* dm = engine.findComponent<DataManager>();
    EXPECT_NE(dm, nullptr);
    return *dm;
  }
  void leave() {
    engine.loadScene("Menu");
    engine.runFrame(kFrame);
  }
  fs::path file(const char* name = "GamePrefs.dat") const { return dir.path() / name; }
  void put(const std::vector<uint8_t>& bytes) const { ASSERT_TRUE(engine::writeFileAtomically(file(), bytes)); }
  std::vector<uint8_t> get(const char* name = "GamePrefs.dat") const {
    return engine::readFile(file(name)).value_or(std::vector<uint8_t>{});
  }

  testing_support::LogCapture log;
  testing_support::TempDir dir;
  std::shared_ptr<MissionDatabase> database = std::make_shared<MissionDatabase>();
  GameData sceneValue;
  engine::Engine engine{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
};

TEST_F(DataManagerTest, FirstRunStartsFromTheDatabaseAndSavesOnLeaving) {
  DataManager& dm = start();
  EXPECT_TRUE(log.has("3"));
  EXPECT_EQ(engine.time().timeScale(), 1);
  EXPECT_EQ(dm.gamePrefs.missions, database->missions) << "the asset's own array, not a copy";
  ASSERT_TRUE(dm.gamePrefs.badgesCompletedStatus);
  EXPECT_EQ(*dm.gamePrefs.badgesCompletedStatus, std::vector<bool>(9, false));
  EXPECT_EQ(dm.gamePrefs.x, 470);
  EXPECT_EQ(dm.gamePrefs.y, 0);
  EXPECT_EQ(dm.gamePrefs.missionIndex, 0);
  EXPECT_EQ(dm.gamePrefs.totalCoin, 0);
  EXPECT_FALSE(fs::exists(file()));

  (*dm.gamePrefs.missions)[0].completed = false;
  dm.gamePrefs.missionIndex = 2;
  const auto expected = object_stream::encode(dm.gamePrefs);
  leave();
  EXPECT_EQ(samples::hex(get()), samples::hex(expected));
  EXPECT_FALSE((*database->missions)[0].completed) << "progress before the first save lives in the asset";
}

TEST_F(DataManagerTest, NextSceneReadsWhatTheLastOneWrote) {
  GameData saved = samples::progress(samples::threeMissions());
  put(object_stream::encode(saved));
  DataManager& dm = start();
  EXPECT_FALSE(log.has("3"));
  EXPECT_FALSE(log.has("2"));
  EXPECT_TRUE(samples::sameRoot(dm.gamePrefs, saved));
  dm.gamePrefs.missionIndex = 3;
  leave();
  ASSERT_TRUE(engine.loadScene("Space Scene"));
  engine.runFrame(kFrame);
  EXPECT_EQ(engine.findComponent<DataManager>()->gamePrefs.missionIndex, 3);
}

TEST_F(DataManagerTest, UnreadableFileKeepsTheRecordAndSurvivesAsACopy) {
  auto truncated = object_stream::encode(samples::progress(samples::threeMissions()));
  truncated.resize(truncated.size() / 2);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"zero length", {}},
      {"truncated", truncated},
      {"spaceship file copied over it", object_stream::encode(SpaceshipItem{2, 2, 2, 2})},
      {"market list copied over it", object_stream::encode(samples::fiveParts())},
      {"not a save file", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file("GamePrefs.dat.damaged"));
    put(c.bytes);
    log.clear();
    DataManager& dm = start();
    EXPECT_TRUE(log.has("2"));
    EXPECT_FALSE(log.has("3"));
    EXPECT_EQ(dm.gamePrefs.totalCoin, 77) << "the record keeps its value";
    EXPECT_EQ(dm.gamePrefs.badgesCompletedStatus->size(), 9u);
    const auto written = object_stream::encode(dm.gamePrefs);
    leave();
    EXPECT_EQ(samples::hex(get("GamePrefs.dat.damaged")), samples::hex(c.bytes)) << "the damaged file is kept";
    EXPECT_EQ(samples::hex(get()), samples::hex(written));
  }
}

TEST_F(DataManagerTest, WriteFailureLeavesWhatIsThereAndIsLogged) {
  start();
  fs::create_directory(file());  // a folder where the file belongs, planted after the load
  std::ofstream(file() / "inside") << "kept";
  log.clear();
  leave();
  EXPECT_TRUE(fs::is_directory(file()));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("GamePrefs.dat"), std::string::npos) << log.errors()[0];
}

// A folder at the file's name could never be replaced, so no progress would ever be saved again:
// it is moved aside whole, and the progress is saved in its place.
TEST_F(DataManagerTest, AFolderAtItsNameIsMovedAsideAndProgressIsSavedAgain) {
  fs::create_directory(file());
  std::ofstream(file() / "inside") << "kept";
  DataManager& dm = start();
  EXPECT_TRUE(log.has("2"));
  dm.gamePrefs.totalCoin = 31;
  leave();
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  std::string inside;
  std::ifstream(file("GamePrefs.dat.damaged") / "inside") >> inside;
  EXPECT_EQ(inside, "kept") << "the folder is kept with what it held";
  const auto saved = object_stream::decode(get());
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_EQ(std::get<GameData>(saved.root).totalCoin, 31);
}

TEST_F(DataManagerTest, VanishedDataDirectoryIsAWriteFailure) {
  start();
  fs::remove_all(dir.path());
  leave();
  EXPECT_EQ(log.errors().size(), 1u);
  EXPECT_FALSE(fs::exists(dir.path()));
}

// A save cut off halfway (here by the file size limit, as a full disk or a crash would) must leave
// the previous file whole.
TEST_F(DataManagerTest, InterruptedSaveLeavesThePreviousFile) {
  const GameData previous = samples::progress(samples::threeMissions());
  put(object_stream::encode(previous));
  const auto saveUnderSizeLimit = [this] {
    DataManager& dm = start();
    dm.gamePrefs.missions = std::make_shared<std::vector<MissionType>>(200, MissionType{true, "long text", 1, 2, 3});
    const rlimit limit{64, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    dm.SaveData();
    std::_Exit(0);
  };
  EXPECT_EXIT(saveUnderSizeLimit(), testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(samples::hex(get()), samples::hex(object_stream::encode(previous)));
  // The next save goes through, even with the stray temporary file beside it.
  DataManager& dm = start();
  dm.gamePrefs.missionIndex = 9;
  leave();
  const auto reread = object_stream::decode(get());
  ASSERT_TRUE(reread.ok()) << reread.error;
  EXPECT_EQ(std::get<GameData>(reread.root).missionIndex, 9);
}

}  // namespace

namespace {

// Whether a file may be replaced is settled when it fails to load, not again when saving: here the
// damaged file reads well by the time the scene ends (another writer, a passing read error), and
// the damaged bytes are still kept.
TEST_F(DataManagerTest, AFileThatFailedToLoadIsKeptEvenIfItReadsLater) {
  const std::vector<uint8_t> damaged = {0, 1, 2, 3};
  put(damaged);
  start();
  put(object_stream::encode(samples::progress(samples::threeMissions())));
  leave();
  EXPECT_EQ(samples::hex(get("GamePrefs.dat.damaged")), samples::hex(damaged));
}

TEST_F(DataManagerTest, AFileThatCannotBeOpenedIsKeptAsideBeforeItIsReplaced) {
  fs::create_symlink("GamePrefs.dat", file());  // a link to itself: opening it fails
  DataManager& dm = start();
  EXPECT_TRUE(log.has("2"));
  dm.gamePrefs.missionIndex = 4;
  leave();
  EXPECT_TRUE(fs::is_symlink(file("GamePrefs.dat.damaged")));
  const auto reread = object_stream::decode(get());
  ASSERT_TRUE(reread.ok()) << reread.error;
  EXPECT_EQ(std::get<GameData>(reread.root).missionIndex, 4);
}

TEST_F(DataManagerTest, AFileThatCannotBeKeptAsideIsNotReplaced) {
  const std::vector<uint8_t> damaged = {0, 9, 9};
  put(damaged);
  for (const char* name : {"GamePrefs.dat.damaged", "GamePrefs.dat.damaged.1", "GamePrefs.dat.damaged.2",
                           "GamePrefs.dat.damaged.3", "GamePrefs.dat.damaged.4"})
    fs::create_directory(file(name));
  start();
  EXPECT_TRUE(log.hasPart("cannot be copied aside"));
  leave();
  EXPECT_EQ(samples::hex(get()), samples::hex(damaged));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("not replaced"), std::string::npos) << log.errors()[0];
}

// A file the game may not read (as a child's account might find it after a restore): the progress
// in it must outlive the session that could not read it.
TEST_F(DataManagerTest, AFileWithoutReadPermissionIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  GameData saved = samples::progress(samples::threeMissions());
  saved.totalCoin = 777;
  saved.missionIndex = 3;
  const auto bytes = object_stream::encode(saved);
  put(bytes);
  fs::permissions(file(), fs::perms::none);
  start();
  leave();
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(samples::hex(get()), samples::hex(bytes));
}

TEST_F(DataManagerTest, NullArraysInTheFileAreReplacedByTheDefaults) {
  GameData saved = samples::progress({});
  saved.missions = nullptr;
  saved.badgesCompletedStatus = nullptr;
  put(object_stream::encode(saved));
  DataManager& dm = start();
  EXPECT_FALSE(log.has("2"));
  EXPECT_EQ(dm.gamePrefs.missions, database->missions);
  ASSERT_TRUE(dm.gamePrefs.badgesCompletedStatus);
  EXPECT_EQ(*dm.gamePrefs.badgesCompletedStatus, std::vector<bool>(9, false));
  EXPECT_EQ(dm.gamePrefs.totalCoin, saved.totalCoin);
}

// A game saved before missions were added: the new ones join at the end, each with a badge, and
// what the child did keeps its place.
TEST_F(DataManagerTest, MissionsAddedAfterASaveJoinItsEndWithTheirBadges) {
  std::vector<MissionType> campaign;
  for (int32_t i = 0; i < 11; ++i) campaign.push_back({false, "Mission " + std::to_string(i), 5 * i, i + 1, i % 11});
  database->missions = std::make_shared<std::vector<MissionType>>(campaign);
  GameData saved = samples::progress({campaign.begin(), campaign.begin() + 9});
  (*saved.missions)[0].completed = true;
  (*saved.missions)[4].description = "renamed since";  // the saved entries stay as they were saved
  saved.missionIndex = 9;
  put(object_stream::encode(saved));

  DataManager& dm = start();
  ASSERT_EQ(dm.gamePrefs.missions->size(), 11u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ((*dm.gamePrefs.missions)[i], (*saved.missions)[i]) << i;
  EXPECT_EQ((*dm.gamePrefs.missions)[9], campaign[9]);
  EXPECT_EQ((*dm.gamePrefs.missions)[10], campaign[10]);
  EXPECT_NE(dm.gamePrefs.missions, database->missions) << "the file's own array, extended";
  EXPECT_EQ(dm.gamePrefs.missionIndex, 9) << "the first new mission is the next one";
  std::vector<bool> badges = *saved.badgesCompletedStatus;
  badges.resize(11, false);
  EXPECT_EQ(*dm.gamePrefs.badgesCompletedStatus, badges);

  leave();
  const auto reread = object_stream::decode(get());
  ASSERT_TRUE(reread.ok()) << reread.error;
  EXPECT_EQ(std::get<GameData>(reread.root).missions->size(), 11u) << "the extended list is saved";
}

// A file holding more missions than the game knows keeps them all.
TEST_F(DataManagerTest, ASaveWithMoreMissionsThanTheGameIsLeftAsItIs) {
  std::vector<MissionType> missions = samples::threeMissions();
  missions.push_back({false, "only in the file", 1, 9, 2});
  GameData saved = samples::progress(missions);
  put(object_stream::encode(saved));
  EXPECT_TRUE(samples::sameRoot(start().gamePrefs, saved));
}

}  // namespace

namespace {

// A read error is no damage: one that passes is outlived by trying again; one that lasts leaves
// the file as it is, neither copied aside nor replaced, and the progress in it survives the run.
TEST_F(DataManagerTest, AReadErrorIsTriedAgainAndNeverTakenForDamage) {
  GameData saved = samples::progress(samples::threeMissions());
  saved.missionIndex = 8;
  const auto bytes = object_stream::encode(saved);
  put(bytes);
  const io_faults::Scope faults;
  io_faults::fail(io_faults::Call::Read, "GamePrefs.dat", 1);
  EXPECT_EQ(start().gamePrefs.missionIndex, 8);
  leave();
  EXPECT_FALSE(log.has("2"));

  io_faults::fail(io_faults::Call::Read, "GamePrefs.dat", engine::kReadAttempts);
  start().gamePrefs.missionIndex = 0;
  EXPECT_TRUE(log.has("2"));
  leave();
  EXPECT_EQ(samples::hex(get()), samples::hex(bytes));
  EXPECT_FALSE(fs::exists(file("GamePrefs.dat.damaged")));
}

}  // namespace

namespace {

// A save that fails is not lost: the next scene starts from it, and it reaches the disk once
// writing works again.
TEST_F(DataManagerTest, AFailedSaveIsReadByTheNextSceneAndWrittenWhenWritingWorks) {
  const io_faults::Scope faults;
  io_faults::fail(io_faults::Call::Fsync, "GamePrefs.dat", 3);
  start().gamePrefs.missionIndex = 5;
  leave();
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(start().gamePrefs.missionIndex, 5) << "the next scene reads the save that waits";
  for (int frame = 0; frame < 600 && io_faults::dealt() < 3; ++frame) engine.runFrame(kFrame);
  for (int frame = 0; frame < 300 && !fs::exists(file()); ++frame) engine.runFrame(kFrame);
  const auto reread = object_stream::decode(get());
  ASSERT_TRUE(reread.ok()) << reread.error;
  EXPECT_EQ(std::get<GameData>(reread.root).missionIndex, 5);
  EXPECT_TRUE(log.has("GamePrefs.dat saved again"));
}

}  // namespace

namespace {

TEST_F(DataManagerTest, AnEmptyBadgeListIsRepairedLikeANullOne) {
  GameData saved = samples::progress({});
  saved.badgesCompletedStatus = std::make_shared<std::vector<bool>>();
  put(object_stream::encode(saved));
  DataManager& dm = start();
  ASSERT_TRUE(dm.gamePrefs.badgesCompletedStatus);
  EXPECT_EQ(*dm.gamePrefs.badgesCompletedStatus, std::vector<bool>(9, false));
  EXPECT_TRUE(log.has("GamePrefs.dat: the badge list was empty; a badge for each mission, none earned"));
}

}  // namespace
