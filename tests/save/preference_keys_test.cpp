// The game's preference keys against files a grown-up or an older game may have left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/preferences.h"
#include "save/preference_keys.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;

struct Kept {
  const char* name;
  const char* text;
  const char* key;
  int32_t value;   // what the key reads as (its default when the value is refused)
  bool copyAside;  // the file is kept aside before it is replaced
};

class PreferenceKeys : public testing::TestWithParam<Kept> {};

TEST_P(PreferenceKeys, ReadAsTheGameUsesThem) {
  const Kept& c = GetParam();
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  const auto file = dir.path() / "preferences.json";
  std::ofstream(file) << c.text;
  engine::PreferenceStore prefs(file);
  preference_keys::guardPreferences(prefs);
  EXPECT_EQ(prefs.getInt(c.key, 1), c.value);
  EXPECT_EQ(fs::exists(dir.path() / "preferences.json.damaged"), c.copyAside);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceKeys,
    testing::Values(Kept{"TheReadmesRecipeTurnsCaptionsOff", R"({"Captions": {"int": 0}})", preference_keys::kCaptions, 0, false},
                    Kept{"CaptionsAmongTheOtherValues",
                         R"({"version": 1, "values": {"Captions": {"int": 0}, "collectedCoin": {"int": 3}}})",
                         preference_keys::kCaptions, 0, false},
                    Kept{"CaptionsAsTextAreRefused", R"({"Captions": {"string": "off"}})", preference_keys::kCaptions, 1, true},
                    Kept{"ANegativeBalanceIsRefused", R"({"collectedCoin": {"int": -5}})", preference_keys::kCollectedCoin, 1,
                         true}),
    [](const testing::TestParamInfo<Kept>& info) { return std::string(info.param.name); });

}  // namespace
