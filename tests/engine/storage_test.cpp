// The preference store and crash-safe file writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <functional>
#include <set>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/preferences.h"
#include "tests/support/fixtures.h"
#include "tests/support/io_faults.h"

using namespace engine;
using testing_support::kFrame;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PreferenceStore, TypedValuesRoundTripThroughTheFile) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  {
    PreferenceStore prefs(file);
    prefs.setInt("collectedCoin", 42);
    prefs.setFloat("volume", 0.25f);
    prefs.setString("colorID", "#FF611AFF");
    EXPECT_TRUE(prefs.flush());
  }
  PreferenceStore again(file);
  EXPECT_EQ(again.getInt("collectedCoin"), 42);
  EXPECT_FLOAT_EQ(again.getFloat("volume"), 0.25f);
  EXPECT_EQ(again.getString("colorID"), "#FF611AFF");
  EXPECT_EQ(again.getInt("colorID", 7), 7) << "a value of another type reads as the default";
  EXPECT_EQ(again.getInt("Sound", 1), 1);
  again.deleteKey("volume");
  EXPECT_FALSE(again.hasKey("volume"));
}

TEST(PreferenceStore, WrittenValueIsOnDiskWhenTheFrameEnds) {
  testing_support::TempDir dir;
  Engine engine{EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
  engine.prefs().setInt("collectedCoin", 5);
  engine.runFrame(kFrame);
  // A kill right now must not lose it: read the file as another process would.
  PreferenceStore reader(engine.prefs().file());
  EXPECT_EQ(reader.getInt("collectedCoin"), 5);
}

class DamagedStore : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedStore, StartsWithDefaultsKeepsACopyAndSavesAgain) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  const auto file = dir.path() / "prefs.json";
  std::ofstream(file, std::ios::binary) << GetParam();
  PreferenceStore prefs(file);
  EXPECT_FALSE(prefs.hasKey("collectedCoin"));
  EXPECT_TRUE(log.hasPart("could not be read"));
  EXPECT_EQ(slurp(dir.path() / "prefs.json.damaged"), GetParam());
  prefs.setInt("collectedCoin", 3);
  EXPECT_TRUE(prefs.flush());
  EXPECT_EQ(PreferenceStore(file).getInt("collectedCoin"), 3);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStore,
                         ::testing::Values(std::string(""), std::string("{\"values\": {\"a\": "),
                                           std::string("\x00\xff\x13garbage", 10), std::string("[1,2,3]")));

TEST(AtomicWrite, FailureLeavesThePreviousFileAndSaysWhy) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "GamePrefs.dat";
  const std::vector<uint8_t> first = {1, 2, 3}, second = {9, 9};
  ASSERT_TRUE(writeFileAtomically(file, first));
  EXPECT_EQ(readFile(file), first);
  ASSERT_TRUE(writeFileAtomically(file, second));
  EXPECT_EQ(readFile(file), second);

  // A folder in the way of the rename: the write fails and the old content stays.
  const auto blocked = dir.path() / "blocked.dat";
  std::filesystem::create_directory(blocked);
  std::string error;
  EXPECT_FALSE(writeFileAtomically(blocked, first, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(writeFileAtomically(dir.path() / "missing" / "x.dat", first, &error));
  EXPECT_EQ(readFile(file), second);
  // A temporary left by a write that was killed midway is swept by the next good write; one whose
  // writer is still at work (it holds the lock) stays.
  const auto stale = dir.path() / ".GamePrefs.dat.Ab3dE9", busy = dir.path() / ".GamePrefs.dat.Zz9yX8";
  std::ofstream(stale) << "half";
  std::ofstream(busy) << "in flight";
  const int held = ::open(busy.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_TRUE(writeFileAtomically(file, second));
  EXPECT_TRUE(std::filesystem::exists(busy));
  EXPECT_FALSE(std::filesystem::exists(stale));
  ::close(held);
  std::filesystem::remove(busy);
  EXPECT_FALSE(readFile(dir.path() / "blocked.dat"));
  // No temporary files are left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);
}

TEST(DataDirectory, FlagThenEnvironmentThenXdg) {
  ::setenv("SPACEGAME_DATA_DIR", "/tmp/from-env", 1);
  EXPECT_EQ(resolveDataDirectory(std::filesystem::path("/tmp/flag")), "/tmp/flag");
  EXPECT_EQ(resolveDataDirectory(std::nullopt), "/tmp/from-env");
  ::unsetenv("SPACEGAME_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(resolveDataDirectory(std::nullopt), "/tmp/xdg/spacegame");
  ::unsetenv("XDG_DATA_HOME");
}

TEST(DataDirectory, RelativeBaseDirectoriesAreIgnoredAndNoHomeKeepsNothing) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "relative/xdg", 1);
  ::setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(resolveDataDirectory(std::nullopt), "/tmp/home/.local/share/spacegame");
  ::setenv("HOME", "not/absolute", 1);
  EXPECT_EQ(resolveDataDirectory(std::nullopt), "");
  ::unsetenv("HOME");
  EXPECT_EQ(resolveDataDirectory(std::nullopt), "") << "never the current folder";
  ::unsetenv("XDG_DATA_HOME");
  if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
}

TEST(Colour, HexTextRoundTrips) {
  const auto c = Rgba::fromHex("#FF611AFF");
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->r, 1.0f);
  EXPECT_NEAR(c->g, 0x61 / 255.0f, 1e-6);
  EXPECT_EQ(c->toHex(), "#FF611AFF");
  for (const char* bad : {"", "FF611AFF", "#FF611", "#GG611AFF", "#FF611AFF00"}) EXPECT_FALSE(Rgba::fromHex(bad)) << bad;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
  const auto bytes = readFile(p);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

// Damaged copies take names of their own, never write through a link planted at one, and the
// oldest goes when a sixth comes.
TEST(DamagedCopies, EachIsKeptUnderItsOwnNameAndNeverThroughALink) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "GamePrefs.dat";
  const auto victim = dir.path() / "victim.txt";
  std::ofstream(victim) << "not yours";
  fs::create_symlink(victim, dir.path() / "GamePrefs.dat.damaged");

  std::vector<fs::path> kept;
  for (int k = 0; k < 7; ++k) {
    std::ofstream(file, std::ios::trunc) << "damage " << k;
    std::string error;
    const auto copy = keepDamagedCopy(file, &error);
    ASSERT_TRUE(copy) << error;
    kept.push_back(*copy);
    EXPECT_EQ(keepDamagedCopy(file), copy) << "the same damage is not copied twice";
  }
  EXPECT_EQ(readText(victim), "not yours");
  EXPECT_EQ(kept[0], dir.path() / "GamePrefs.dat.damaged.1");
  EXPECT_EQ(kept[3], dir.path() / "GamePrefs.dat.damaged.4");
  // Five names in all: the planted link was the oldest and went first, then the oldest copies.
  std::set<std::string> holding;
  for (int k = 0; k < kDamagedCopies; ++k) {
    const auto name = dir.path() / (k == 0 ? std::string("GamePrefs.dat.damaged") : "GamePrefs.dat.damaged." + std::to_string(k));
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    holding.insert(readText(name));
  }
  EXPECT_EQ(holding, (std::set<std::string>{"damage 2", "damage 3", "damage 4", "damage 5", "damage 6"}));
  // A pipe holds none of our bytes: it is moved aside as it is, without being opened.
  const auto pipe = dir.path() / "market.list";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const auto moved = keepDamagedCopy(pipe);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(fs::is_fifo(*moved));
  EXPECT_FALSE(fs::exists(fs::symlink_status(pipe)));
  // So is a folder, with all it holds.
  const auto folder = dir.path() / "spaceship.dat";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "note") << "mine";
  const auto movedFolder = keepDamagedCopy(folder);
  ASSERT_TRUE(movedFolder);
  EXPECT_EQ(readText(*movedFolder / "sub" / "note"), "mine");
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  // Every name taken by a folder: no copy, and the reason.
  for (int k = 0; k < kDamagedCopies; ++k) fs::create_directory(dir.path() / ("x.dat.damaged" + (k ? "." + std::to_string(k) : "")));
  std::ofstream(dir.path() / "x.dat") << "?";
  std::string error;
  EXPECT_FALSE(keepDamagedCopy(dir.path() / "x.dat", &error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// Hostile things at the preferences' name: none may stop, hang or abort the game's start.
TEST(PreferenceStore, StartsWithDefaultsWhateverIsAtItsName) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
    bool kept = false;  // left as it is for the run: what is there may be good, only unreadable now
  } cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a pipe nobody writes to", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a link to an endless file", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a link to a file that fails to read", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, true},
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    c.plant(dir.path() / "preferences.json");
    Engine engine{EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
    EXPECT_FALSE(engine.prefs().hasKey("collectedCoin"));
    EXPECT_TRUE(log.hasPart("could not be read")) << c.name;
    engine.prefs().setInt("collectedCoin", 4);
    engine.runFrame(kFrame);
    if (c.kept) {
      EXPECT_EQ(log.errors().size(), 1u) << "what is there is left alone, and saving over it fails";
    } else {
      EXPECT_EQ(PreferenceStore(engine.prefs().file()).getInt("collectedCoin"), 4) << "saving works again";
    }
  }
}

// One bad entry costs only itself; what it was is kept aside in the damaged copy.
TEST(PreferenceStore, OneBadValueDropsOnlyItself) {
  const struct {
    const char* name;
    std::string bad;  // one entry line
    bool stillJson;
  } cases[] = {
      {"NaN", "\"volume\": {\"float\": NaN}", false},
      {"invalid UTF-8 in a key", "\"\xff\xfe\": {\"int\": 1}", false},
      {"wrong type", "\"volume\": {\"float\": \"loud\"}", true},
      {"int beyond 32 bits", "\"volume\": {\"int\": 4294967296}", true},
      {"float beyond range", "\"volume\": {\"float\": 1e300}", true},
      {"no type", "\"volume\": 3", true},
      {"cut off", "\"volume\": {\"flo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    const auto file = dir.path() / "prefs.json";
    const std::string text = "{\"version\": 1, \"values\": {\n\"Music\": {\"int\": 0},\n" + c.bad +
                             ",\n\"collectedCoin\": {\"int\": 777},\n\"colorID\": {\"string\": \"#FF611AFF\"}\n}}\n";
    std::ofstream(file, std::ios::binary) << text;
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.getInt("collectedCoin"), 777);
    EXPECT_EQ(prefs.getInt("Music", 1), 0);
    EXPECT_EQ(prefs.getString("colorID"), "#FF611AFF");
    EXPECT_FALSE(prefs.hasKey("volume"));
    EXPECT_EQ(prefs.values().size(), 3u);
    EXPECT_TRUE(log.hasPart(c.stillJson ? "dropped" : "could not be read")) << c.name;
    EXPECT_EQ(readText(dir.path() / "prefs.json.damaged"), text);
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(PreferenceStore(file).values(), prefs.values()) << "the mended file reads cleanly";
  }
}

TEST(PreferenceStore, RulesMakeValuesOfTheWrongKindCountAsAbsent) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  const auto file = dir.path() / "prefs.json";
  std::ofstream(file) << R"({"version": 1, "values": {"a": {"int": -5}, "b": {"float": 2.5}, "c": {"int": 7}}})";
  PreferenceStore prefs(file);
  const auto nonNegative = [](const PreferenceStore::Value& v) {
    return std::holds_alternative<int32_t>(v) && std::get<int32_t>(v) >= 0;
  };
  for (const char* key : {"a", "b", "c"}) prefs.setRule(key, nonNegative, "a count");
  EXPECT_FALSE(prefs.hasKey("a"));
  EXPECT_FALSE(prefs.hasKey("b"));
  EXPECT_EQ(prefs.getInt("c"), 7);
  EXPECT_TRUE(log.hasPart("\"a\" is not a count"));
}

// A write that keeps failing is logged once and tried again after a growing pause, not each frame.
TEST(PreferenceStore, AFailingWriteIsReportedOnceAndRetriedWithAPause) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  const auto folder = dir.path() / "data";
  fs::create_directory(folder);
  PreferenceStore prefs(folder / "prefs.json");
  fs::remove_all(folder);
  prefs.setInt("collectedCoin", 1);
  for (double t = 0; t < 200; t += 0.25) EXPECT_FALSE(prefs.flushWhenDue(t));
  EXPECT_EQ(log.errors().size(), 1u);
  // Tried at 0, 1, 3, 7, 15, 31, 63, then every minute: 123 and 183.
  EXPECT_EQ(prefs.failedAttempts(), 9);
  fs::create_directory(folder);
  EXPECT_TRUE(prefs.flushWhenDue(1000));
  EXPECT_TRUE(log.hasPart("saved again"));
  EXPECT_EQ(PreferenceStore(folder / "prefs.json").getInt("collectedCoin"), 1);
}

TEST(PreferenceStore, ABlockedFolderDuringAFlightGivesOneErrorLine) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  Engine engine{EngineConfig{.dataDirectory = dir.path() / "data", .seed = 1, .screen = {}}};
  fs::remove_all(dir.path() / "data");
  std::ofstream(dir.path() / "data") << "a file where the folder was";
  for (int frame = 0; frame < 60 * 120; ++frame) {
    engine.prefs().setInt("collectedCoin", frame / 30);
    engine.runFrame(kFrame);
  }
  EXPECT_EQ(log.errors().size(), 1u);
}

// Two processes saving one file at the same moment never break each other's save.
TEST(AtomicWrite, TwoWritersOfOneFileBothSucceed) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "market.list";
  const auto writer = [&](uint8_t mark) {
    for (int k = 0; k < 150; ++k) {
      const std::vector<uint8_t> bytes(64, mark);
      if (!writeFileAtomically(file, bytes)) return false;
    }
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::_Exit(writer(1) ? 0 : 1);
  EXPECT_TRUE(writer(2));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other writer failed";
  const auto bytes = readFile(file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 64u);
}

}  // namespace

namespace {

// A read error is no damage: a passing one is outlived by trying again, and a lasting one leaves
// the file as it is for the run, with no copy aside and nothing written over it.
TEST(PreferenceStore, AReadErrorIsTriedAgainAndNeverTakenForDamage) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "preferences.json";
  {
    PreferenceStore prefs(file);
    prefs.setInt("collectedCoin", 343);
    ASSERT_TRUE(prefs.flush());
  }
  const std::string saved = slurp(file);
  const io_faults::Scope faults;
  io_faults::fail(io_faults::Call::Read, "preferences.json", 1);
  {
    PreferenceStore prefs(file);
    EXPECT_EQ(io_faults::dealt(), 1);
    EXPECT_EQ(prefs.getInt("collectedCoin"), 343);
  }
  io_faults::fail(io_faults::Call::Read, "preferences.json", kReadAttempts);
  {
    testing_support::LogCapture log;
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.getInt("collectedCoin"), 0);
    prefs.setInt("collectedCoin", 1);
    EXPECT_FALSE(prefs.flush());
    EXPECT_TRUE(log.hasPart("not replaced"));
  }
  EXPECT_EQ(slurp(file), saved);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "preferences.json.damaged"));
}

}  // namespace

namespace {

// Entries are salvaged one by one whatever the layout: all on one line, written by hand with no
// wrapper, cut off by the size cap, or with NaN and Infinity among them.
TEST(PreferenceStore, EveryGoodEntryIsKeptWhateverTheLayout) {
  const std::string pad(PreferenceStore::kFileLimit, 'x');
  const struct {
    const char* name;
    std::string text;
    std::map<std::string, PreferenceStore::Value> kept;
    bool damaged;  // copied aside before it is replaced
  } cases[] = {
      {"one line with a NaN", R"({"version":1,"values":{"collectedCoin":{"int":41},"f":{"float":NaN}}})",
       {{"collectedCoin", 41}}, true},
      {"one line with Infinity last", R"({"version":1,"values":{"a":{"float":-Infinity},"Music":{"int":0}}})",
       {{"Music", 0}}, true},
      {"written by hand", R"({"Captions": {"int": 0}})", {{"Captions", 0}}, false},
      {"written by hand, two entries", "{\"Captions\": {\"int\": 0},\n \"Sound\": {\"int\": 0}}",
       {{"Captions", 0}, {"Sound", 0}}, false},
      {"cut off mid entry", R"({"version": 1, "values": {"collectedCoin": {"int": 9}, "colorID": {"string": "#FF)",
       {{"collectedCoin", 9}}, true},
      {"over the size cap", R"({"version": 1, "values": {"collectedCoin": {"int": 5}, "pad": {"string": ")" + pad + "\"}}}",
       {{"collectedCoin", 5}}, true},
      {"a brace in a string", R"({"values": {"colorID": {"string": "}{\"x\": {\"int\": 1}"}, "Music": {"int": 1} junk)",
       {{"colorID", std::string("}{\"x\": {\"int\": 1}")}, {"Music", 1}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    const auto file = dir.path() / "preferences.json";
    std::ofstream(file, std::ios::binary) << c.text;
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.values(), c.kept);
    EXPECT_EQ(fs::exists(dir.path() / "preferences.json.damaged"), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(readText(dir.path() / "preferences.json.damaged"), c.text);
    }
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(PreferenceStore(file).values(), c.kept) << "the mended file reads cleanly";
  }
}

// A value that its rule refuses is dropped, and the file it came from is copied aside before
// the next write replaces it, as with any other damage.
TEST(PreferenceStore, AValueARuleDropsIsCopiedAsideFirst) {
  for (const char* text : {R"({"version": 1, "values": {"collectedCoin": {"int": -5}, "Sound": {"int": 0}}})",
                           R"({"version": 1, "values": {"collectedCoin": {"float": 343.0}, "Sound": {"int": 0}}})"}) {
    SCOPED_TRACE(text);
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    const auto file = dir.path() / "preferences.json";
    std::ofstream(file, std::ios::binary) << text;
    PreferenceStore prefs(file);
    prefs.setRule("collectedCoin", [](const PreferenceStore::Value& v) {
      return std::holds_alternative<int32_t>(v) && std::get<int32_t>(v) >= 0;
    }, "a count");
    EXPECT_FALSE(prefs.hasKey("collectedCoin"));
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(readText(dir.path() / "preferences.json.damaged"), text);
    EXPECT_EQ(PreferenceStore(file).getInt("Sound", 1), 0);
  }
}

}  // namespace

namespace {

// The data folder's lock: held by one at a time, and gone with a process that dies holding it.
TEST(FolderLock, OneHolderAtATimeAndNoneOnceItDies) {
  testing_support::TempDir dir;
  bool elsewhere = false;
  {
    auto held = FolderLock::take(dir.path(), elsewhere);
    ASSERT_TRUE(held);
    EXPECT_FALSE(FolderLock::take(dir.path(), elsewhere));
    EXPECT_TRUE(elsewhere);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    bool other = false;
    auto lock = FolderLock::take(dir.path(), other);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(FolderLock::take(dir.path(), elsewhere));
  EXPECT_FALSE(elsewhere);
}

}  // namespace
