// The workshop's two files against real files in a temporary data directory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "engine/engine.h"
#include "engine/files.h"
#include "save/object_stream.h"
#include "save/workshop_files.h"
#include "tests/save/hostile_files.h"
#include "tests/save/samples.h"
#include "tests/support/fixtures.h"
#include "tests/support/io_faults.h"

namespace {

namespace fs = std::filesystem;

// Passed in before each load, so a load that finds nothing usable shows by leaving these values as
// they were.
constexpr SpaceshipItem kDefaults{1, 1, -1, -1};

// Gives each test an empty data directory and a captured log. The member data is built from dir,
// so dir has to be declared before it.
class WorkshopFiles : public testing::Test {
 protected:
  fs::path file(const char* name) const { return dir.path() / name; }
  void put(const char* name, const std::vector<uint8_t>& bytes) const {
    ASSERT_TRUE(engine::writeFileAtomically(file(name), bytes));
  }
  std::vector<uint8_t> get(const char* name) const { return engine::readFile(file(name)).value_or(std::vector<uint8_t>{}); }

  testing_support::LogCapture log;
  testing_support::TempDir dir;
  const std::string data = dir.path().string();
};

TEST_F(WorkshopFiles, FreshInstallationHasNeitherFile) {
  SpaceshipItem choice = kDefaults;
  // The result tells three cases apart: 0 for a missing file, 1 for one that loaded and -1 for one
  // that is there but cannot be used.
  EXPECT_EQ(workshop_files::loadSpaceship(data, choice), 0);
  EXPECT_EQ(choice, kDefaults);
  EXPECT_FALSE(workshop_files::loadItemsFromList(data).has_value());
  // Compares the whole log, so an extra line or another order fails too.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{data, "spaceship.dat - Not Found Error...", "market.list - Not Found Error..."}));
}

TEST_F(WorkshopFiles, OneTankBoughtOnAFreshInstallation) {
  ItemList owned;
  owned.add(TankItem{2, "Tank 2", "Tanks/tank2", 25, 1});
  EXPECT_TRUE(workshop_files::saveItemsToList(data, owned));
  workshop_files::saveSpaceship(data, SpaceshipItem{1, 1, -1, 2});
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(samples::hex(get("market.list")), samples::hex(object_stream::encode(owned)));

  const auto list = workshop_files::loadItemsFromList(data);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1);
  // The storage length comes back from the file along with the entry: one add made room for four.
  EXPECT_EQ(list->capacity, 4);
  EXPECT_EQ(list->items[0], std::optional<ItemRecord>(TankItem{2, "Tank 2", "Tanks/tank2", 25, 1}));
  SpaceshipItem choice = kDefaults;
  EXPECT_EQ(workshop_files::loadSpaceship(data, choice), 1);
  EXPECT_EQ(choice.tankID, 2);
}

TEST_F(WorkshopFiles, UnreadableFilesGiveDefaultsAndAreKeptAside) {
  auto truncated = object_stream::encode(SpaceshipItem{4, 3, 2, 1});
  truncated.pop_back();
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"zero length", {}},
      {"truncated", truncated},
      {"progress copied over both", object_stream::encode(samples::progress({}))},
  };
  const char* copies[] = {".damaged", ".damaged.1", ".damaged.2"};
  // Each round puts bad files in place of the good ones that the round before saved, then loads
  // and saves again. The copies from earlier rounds stay, so the third round must find .damaged
  // and .damaged.1 taken and use .damaged.2.
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.name);
    put("spaceship.dat", c.bytes);
    put("market.list", c.bytes);
    // Without this, the messages of the round before would satisfy the log checks below.
    log.clear();
    SpaceshipItem choice = kDefaults;
    EXPECT_EQ(workshop_files::loadSpaceship(data, choice), -1);
    EXPECT_EQ(choice, kDefaults);
    EXPECT_FALSE(workshop_files::loadItemsFromList(data).has_value());
    EXPECT_TRUE(log.has("spaceship.dat - Read Error..."));
    EXPECT_TRUE(log.has("market.list - Read Error..."));

    // The save must succeed although the file it replaces was unreadable, and the new file must
    // hold just the defaults.
    workshop_files::saveSpaceship(data, choice);
    EXPECT_TRUE(workshop_files::saveItemsToList(data, ItemList{}));
    EXPECT_EQ(samples::hex(get("spaceship.dat")), samples::hex(object_stream::encode(kDefaults)));
  }
  // Each damaged file is kept under a name of its own, in the order they came.
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(samples::hex(get((std::string("spaceship.dat") + copies[k]).c_str())), samples::hex(cases[k].bytes)) << k;
    EXPECT_EQ(samples::hex(get((std::string("market.list") + copies[k]).c_str())), samples::hex(cases[k].bytes)) << k;
  }
}

// Both files are sound streams, but each holds the kind of root that belongs in the other.
// Decoding is therefore not enough, and the root's type has to be checked as well.
TEST_F(WorkshopFiles, WrongRootsAreReadErrors) {
  put("spaceship.dat", object_stream::encode(samples::fiveParts()));
  put("market.list", object_stream::encode(SpaceshipItem{}));
  SpaceshipItem choice = kDefaults;
  EXPECT_EQ(workshop_files::loadSpaceship(data, choice), -1);
  EXPECT_FALSE(workshop_files::loadItemsFromList(data).has_value());
  EXPECT_TRUE(log.has("spaceship.dat - Read Error..."));
  EXPECT_TRUE(log.has("market.list - Read Error..."));
}

TEST_F(WorkshopFiles, NullListReadsAsNoListWithoutAnError) {
  // A null root decodes without error but holds no list, so the caller gets no value and the log
  // stays empty.
  put("market.list", object_stream::encode(object_stream::Root{object_stream::NullRoot{}}));
  EXPECT_FALSE(workshop_files::loadItemsFromList(data).has_value());
  EXPECT_TRUE(log.lines().empty());
  // It is a valid file, so nothing is kept aside when it is replaced.
  EXPECT_TRUE(workshop_files::saveItemsToList(data, ItemList{}));
  EXPECT_FALSE(fs::exists(file("market.list.damaged")));
}

TEST_F(WorkshopFiles, WriteFailuresAreLoggedAndLeaveWhatIsThere) {
  // A file cannot be renamed onto a folder, so a folder under the file's name makes the write fail
  // whatever permissions the test runs with.
  fs::create_directory(file("spaceship.dat"));
  fs::create_directory(file("market.list"));
  workshop_files::saveSpaceship(data, SpaceshipItem{2, 2, 2, 2});
  EXPECT_FALSE(workshop_files::saveItemsToList(data, samples::fiveParts()));
  EXPECT_TRUE(log.has("spaceship.dat - Write Error..."));
  EXPECT_TRUE(log.has("market.list - Write Error..."));
  EXPECT_TRUE(fs::is_directory(file("spaceship.dat")));

  // The folders also read as damaged files, not as missing ones.
  SpaceshipItem choice = kDefaults;
  EXPECT_EQ(workshop_files::loadSpaceship(data, choice), -1);
  EXPECT_FALSE(workshop_files::loadItemsFromList(data).has_value());
  EXPECT_TRUE(log.has("market.list - Read Error..."));

  // A data directory that does not exist is a write error as well; saving does not create it.
  const std::string gone = (dir.path() / "absent").string();
  // The same two messages were logged above, so they have to go before they can prove anything
  // here.
  log.clear();
  EXPECT_FALSE(workshop_files::saveItemsToList(gone, ItemList{}));
  workshop_files::saveSpaceship(gone, kDefaults);
  EXPECT_TRUE(log.has("market.list - Write Error..."));
  EXPECT_TRUE(log.has("spaceship.dat - Write Error..."));
}

// A write that fails halfway (the file size limit makes the second write call fail) reports the
// failure and leaves the previous list whole, with no stray temporary file.
TEST_F(WorkshopFiles, FailedWriteMidwayKeepsThePreviousList) {
  const ItemList previous = samples::fiveParts();
  ASSERT_TRUE(workshop_files::saveItemsToList(data, previous));
  // EXPECT_EXIT runs this in a child process, so the size limit and the ignored signal do not
  // reach the other tests. The child works in the same directory, which lets the parent look at
  // what it left.
  const auto writeUnderSizeLimit = [this] {
    ItemList bigger = samples::fiveParts();
    // Fifty more entries take the stream far past the limit of 100 bytes.
    for (int k = 0; k < 50; ++k) bigger.add(BodyItem{k, "a hull with a long name", "Spaceships/Spaceship", 1, 1});
    // By default this signal ends the process. Ignored, it lets the write call return an error
    // that the code under test can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = workshop_files::saveItemsToList(data, bigger);
    // The exit status is the only result that the parent receives: 0 needs both the false return
    // and the log line. _Exit skips the exit handlers that the child inherited from the test
    // program.
    std::_Exit(!written && log.has("market.list - Write Error...") ? 0 : 1);
  };
  EXPECT_EXIT(writeUnderSizeLimit(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(samples::hex(get("market.list")), samples::hex(object_stream::encode(previous)));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  // The directory must hold this one name, so a temporary file left by the failed write would
  // show.
  EXPECT_EQ(names, std::vector<std::string>{"market.list"});
}

}  // namespace

namespace {

// What the encoder writes must read back the same; what would not (here a name that is not UTF-8)
// is not written, and the previous file stays.
TEST_F(WorkshopFiles, AListThatWouldNotReadBackIsNotWritten) {
  const ItemList previous = samples::fiveParts();
  ASSERT_TRUE(workshop_files::saveItemsToList(data, previous));
  ItemList broken = samples::fiveParts();
  // The bytes FF and FE do not occur in UTF-8, so this one name spoils a list that is otherwise
  // good.
  broken.add(BodyItem{9, std::string("\xff\xfe"), "Spaceships/Spaceship9", 1, 1});
  EXPECT_FALSE(workshop_files::saveItemsToList(data, broken));
  EXPECT_TRUE(log.has("market.list - Write Error..."));
  EXPECT_TRUE(log.hasPart("does not read back"));
  // The refusal has to come before the old file is touched, so its bytes are unchanged.
  EXPECT_EQ(samples::hex(get("market.list")), samples::hex(object_stream::encode(previous)));
}

}  // namespace

namespace {

// A list that loads is always saved again, with the storage length it was read with, however
// much padding the file it came from carried.
TEST_F(WorkshopFiles, AListThatLoadsIsSavedAgainWithItsStorageLength) {
  const auto padded = hostile_files::paddedNullRun();
  // The 319 bytes load as 8000 entries, so the length of a file says little about the length of
  // its list.
  ASSERT_EQ(padded.size(), 319u);
  put("market.list", padded);
  const auto list = workshop_files::loadItemsFromList(data);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 8000);
  EXPECT_TRUE(workshop_files::saveItemsToList(data, *list));
  EXPECT_FALSE(log.has("market.list - Write Error..."));
  // Loading the saved file once more shows that the list survives a full round, with its storage
  // length of 8000 as well as its entries.
  const auto again = workshop_files::loadItemsFromList(data);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *list);
  EXPECT_EQ(again->capacity, 8000);
}

}  // namespace

namespace {

TEST_F(WorkshopFiles, AReadErrorIsTriedAgainAndNeverTakenForDamage) {
  const ItemList owned = samples::fiveParts();
  ASSERT_TRUE(workshop_files::saveItemsToList(data, owned));
  const auto bytes = get("market.list");
  const io_faults::Scope faults;
  // One failed read is made good by a further attempt, so the caller gets the list and sees no
  // failure.
  io_faults::fail(io_faults::Call::Read, "market.list", 1);
  EXPECT_EQ(workshop_files::loadItemsFromList(data), std::optional<ItemList>(owned));

  // Now as many reads fail as the loader makes attempts, so the load gives up.
  io_faults::fail(io_faults::Call::Read, "market.list", engine::kReadAttempts);
  EXPECT_FALSE(workshop_files::loadItemsFromList(data).has_value());
  EXPECT_TRUE(log.has("market.list - Read Error..."));
  // The contents are still unknown and may be good, so the save is refused instead of replacing
  // them. The file keeps its bytes and gets no .damaged copy, unlike one that was read and did not
  // decode.
  EXPECT_FALSE(workshop_files::saveItemsToList(data, ItemList{}));
  EXPECT_EQ(samples::hex(get("market.list")), samples::hex(bytes));
  EXPECT_FALSE(fs::exists(file("market.list.damaged")));
}

}  // namespace

namespace {

// Both workshop files wait and are written again like the progress, while an engine runs.
TEST_F(WorkshopFiles, AFailedSaveWaitsAndIsWrittenWhenWritingWorks) {
  // A running engine is what gives a failed save another chance, because its frames do the later
  // writing.
  engine::Engine engine{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
  const io_faults::Scope faults;
  // One failed sync for each file, so the first save of each fails and a later attempt can
  // succeed.
  io_faults::fail(io_faults::Call::Fsync, "market.list", 1);
  io_faults::fail(io_faults::Call::Fsync, "spaceship.dat", 1);
  EXPECT_FALSE(workshop_files::saveItemsToList(data, samples::fiveParts()));
  workshop_files::saveSpaceship(data, SpaceshipItem{2, 3, 4, 5});
  // The save has failed and no list was on disk before, yet loading gives the new list: until it
  // is written, the waiting copy answers for the file.
  EXPECT_EQ(workshop_files::loadItemsFromList(data), std::optional<ItemList>(samples::fiveParts()));
  // The frames give the waiting saves time to be tried again; the test does not call save a second
  // time.
  for (int frame = 0; frame < 120; ++frame) engine.runFrame(testing_support::kFrame);
  // Decodes the file itself, because loadItemsFromList could answer from the waiting copy and hide
  // that nothing was written.
  const auto list = object_stream::decode(get("market.list"));
  ASSERT_TRUE(list.ok()) << list.error;
  EXPECT_EQ(std::get<ItemList>(list.root), samples::fiveParts());
  const auto choice = object_stream::decode(get("spaceship.dat"));
  ASSERT_TRUE(choice.ok()) << choice.error;
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(std::get<SpaceshipItem>(choice.root), (SpaceshipItem{2, 3, 4, 5}));
}

}  // namespace
