// The preference store and crash-safe file writes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/preferences.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

// Reads the file through stream buffer iterators, which keep whitespace that >> would skip. A file
// that cannot be opened gives an empty string.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PreferenceStore, TypedValuesRoundTripThroughTheFile) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  {
    // The inner scope ends this store before the next one opens the file, so the values read below
    // can only have come from disk.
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
  // "Sound" was never set, so the caller's default comes back.
  EXPECT_EQ(again.getInt("Sound", 1), 1);
  again.deleteKey("volume");
  EXPECT_FALSE(again.hasKey("volume"));
}

TEST(PreferenceStore, WrittenValueIsOnDiskWhenTheFrameEnds) {
  testing_support::TempDir dir;
  Engine engine{EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
  engine.prefs().setInt("collectedCoin", 5);
  // There is no flush() here: ending the frame has to write the change by itself.
  engine.runFrame(kFrame);
  // A kill right now must not lose it: read the file as another process would.
  PreferenceStore reader(engine.prefs().file());
  // The engine is still alive at this point, so nothing done at its shutdown can have helped the
  // value reach the disk.
  EXPECT_EQ(reader.getInt("collectedCoin"), 5);
}

// The parameter is the raw content of a preference file that cannot be used.
class DamagedStore : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedStore, StartsWithDefaultsKeepsACopyAndSavesAgain) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  const auto file = dir.path() / "prefs.json";
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // store opens the file.
  std::ofstream(file, std::ios::binary) << GetParam();
  PreferenceStore prefs(file);
  EXPECT_FALSE(prefs.hasKey("collectedCoin"));
  EXPECT_TRUE(log.hasPart("could not be read"));
  EXPECT_EQ(slurp(dir.path() / "prefs.json.damaged"), GetParam());
  prefs.setInt("collectedCoin", 3);
  EXPECT_TRUE(prefs.flush());
  // A fresh store reads the value, which shows that the damaged file was replaced by a readable
  // one.
  EXPECT_EQ(PreferenceStore(file).getInt("collectedCoin"), 3);
}

// The binary case needs its explicit length: three escaped bytes and seven letters make 10, and
// without it the string would end at the leading NUL. The last case is well-formed JSON, but an
// array where the store expects an object.
INSTANTIATE_TEST_SUITE_P(Files, DamagedStore,
                         ::testing::Values(std::string(""), std::string("{\"values\": {\"a\": "),
                                           std::string("\x00\xff\x13garbage", 10), std::string("[1,2,3]")));

TEST(AtomicWrite, FailureLeavesThePreviousFileAndSaysWhy) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "GamePrefs.dat";
  const std::vector<uint8_t> first = {1, 2, 3}, second = {9, 9};
  ASSERT_TRUE(writeFileAtomically(file, first));
  EXPECT_EQ(readFile(file), first);
  // The second content is shorter than the first, so a leftover byte of the old file would show up
  // in the comparison.
  ASSERT_TRUE(writeFileAtomically(file, second));
  EXPECT_EQ(readFile(file), second);

  // A folder in the way of the rename: the write fails and the old content stays.
  const auto blocked = dir.path() / "blocked.dat";
  std::filesystem::create_directory(blocked);
  std::string error;
  EXPECT_FALSE(writeFileAtomically(blocked, first, &error));
  EXPECT_FALSE(error.empty());
  // The parent folder does not exist, so this write has nowhere to put even a temporary.
  EXPECT_FALSE(writeFileAtomically(dir.path() / "missing" / "x.dat", first, &error));
  EXPECT_EQ(readFile(file), second);
  // A temporary left by a write that was killed midway is swept by the next good write once it is
  // old; a young one may be another writer's, still being filled, and stays.
  const auto stale = dir.path() / ".GamePrefs.dat.Ab3dE9", young = dir.path() / ".GamePrefs.dat.Zz9yX8";
  std::ofstream(stale) << "half";
  std::ofstream(young) << "in flight";
  // Set after the content is written, because writing renews the time. One second past the limit
  // makes this file old, while the young one keeps the current time.
  std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - kStaleTemporaryAge - std::chrono::seconds(1));
  ASSERT_TRUE(writeFileAtomically(file, second));
  EXPECT_TRUE(std::filesystem::exists(young));
  EXPECT_FALSE(std::filesystem::exists(stale));
  // The sweep has to spare this file, so it is removed by hand or the count below would be 1.
  std::filesystem::remove(young);
  EXPECT_FALSE(readFile(dir.path() / "blocked.dat"));
  // No temporary files are left behind.
  int entries = 0;
  // Temporaries start with a dot, so each such name adds 1. This covers the failed writes above as
  // well as the good ones.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);
}

TEST(DataDirectory, FlagThenEnvironmentThenXdg) {
  ::setenv("SPACEGAME_DATA_DIR", "/tmp/from-env", 1);
  // The environment variable is still set here, so the result shows that the flag wins over it.
  EXPECT_EQ(resolveDataDirectory(std::filesystem::path("/tmp/flag")), "/tmp/flag");
  EXPECT_EQ(resolveDataDirectory(std::nullopt), "/tmp/from-env");
  ::unsetenv("SPACEGAME_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  // Only the XDG folder gets the game's own subfolder; the flag and the variable are used as
  // given.
  EXPECT_EQ(resolveDataDirectory(std::nullopt), "/tmp/xdg/spacegame");
  ::unsetenv("XDG_DATA_HOME");
}

TEST(Colour, HexTextRoundTrips) {
  const auto c = Rgba::fromHex("#FF611AFF");
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->r, 1.0f);
  // 0x61 is 97, so green is 97 / 255, about 0.380.
  EXPECT_NEAR(c->g, 0x61 / 255.0f, 1e-6);
  EXPECT_EQ(c->toHex(), "#FF611AFF");
  // The malformed texts include one without the #, one with five digits, one with letters that are
  // not hex and one with ten digits.
  for (const char* bad : {"", "FF611AFF", "#FF611", "#GG611AFF", "#FF611AFF00"}) EXPECT_FALSE(Rgba::fromHex(bad)) << bad;
}

}  // namespace
