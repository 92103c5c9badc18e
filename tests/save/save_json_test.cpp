// The save tool: JSON dumps that write back to the same bytes, and its exit statuses on real files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/files.h"
#include "save/object_stream.h"
#include "save/profiles.h"
#include "save/save_json.h"
#include "save/save_tool.h"
#include "tests/save/samples.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// Values that a text form could lose. 0.1f has no exact binary value, so the dump needs enough
// digits to give the same float again, and -0.0f equals 0.0f in a comparison, so a lost sign shows
// only in the bytes. The badge count of 0 gives an array that exists but is empty, unlike the null
// arrays of the next case.
GameData oddNumbers() {
  GameData g = samples::progress({{false, std::nullopt, -1, 0, 10}, {true, "", 0, 0, 0}}, 0);
  g.x = 0.1f;
  g.y = -0.0f;
  return g;
}

// Null arrays must stay apart from empty ones. JSON has no number for NaN or infinity, so the dump
// has to carry them some other way and still give the same bytes back.
GameData noArraysNoFiniteFloats() {
  GameData g = samples::progress({});
  g.missions = nullptr;
  g.badgesCompletedStatus = nullptr;
  g.x = std::nanf("");
  g.y = -INFINITY;
  return g;
}

// The shared graphs plus the edge cases. in_place_type names the alternative of the root to build,
// and with no further argument, as for ItemList and NullRoot, it is default constructed.
std::vector<object_stream::Root> dumpCases() {
  auto all = samples::allGraphs();
  all.emplace_back(std::in_place_type<GameData>, oddNumbers());
  all.emplace_back(std::in_place_type<GameData>, noArraysNoFiniteFloats());
  all.emplace_back(std::in_place_type<ItemList>);
  all.emplace_back(std::in_place_type<object_stream::NullRoot>);
  return all;
}

TEST(SaveJson, DumpThenWriteGivesTheSameBytes) {
  for (const auto& root : dumpCases()) {
    const auto bytes = object_stream::encode(root);
    const auto decoded = object_stream::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    // Through text, as a person would edit it.
    const std::string text = save_json::toJson(decoded.root).dump(2);
    const auto back = save_json::fromJson(nlohmann::json::parse(text));
    ASSERT_TRUE(back.ok()) << back.error << "\n" << text;
    // Bytes are compared rather than values, because NaN is unequal to itself and -0.0f equals
    // 0.0f.
    EXPECT_EQ(samples::hex(object_stream::encode(back.root)), samples::hex(bytes)) << text;
  }
}

TEST(SaveJson, UsesTheRecordsOwnNames) {
  const auto j = save_json::toJson(samples::purchases({RocketItem{2, "R", "Rockets/rocket2", 2, 40, 3}}));
  EXPECT_EQ(j["$class"], "List");
  EXPECT_EQ(j["_size"], 1);
  // One add leaves storage for four entries, so the size is 1 while the capacity is 4.
  EXPECT_EQ(j["_capacity"], 4);
  // This has to stop the test on failure: j is const, and indexing a const JSON array past its end
  // is not checked.
  ASSERT_EQ(j["_items"].size(), 1u) << "spare storage is a number, not a run of nulls";
  EXPECT_EQ(j["_items"][0]["$class"], "RocketItem");
  EXPECT_EQ(j["_items"][0]["resourceName"], "Rockets/rocket2");
  EXPECT_EQ(j["_items"][0]["itemCount"], 2);
  EXPECT_EQ(save_json::toJson(samples::progress({}))["x"], 470.0);
}

TEST(SaveJson, RefusesJsonThatIsNoSaveFile) {
  // Each text is valid JSON, so the refusal comes from fromJson and not from the parser. The
  // reason is only a part of the expected message. 4294967296 is 2^32, one more than 32 bits can
  // hold, and the two _size cases break the rules that _size equals the entries listed and that
  // _capacity is at least _size.
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"$class":"Spaceship"})", "expected GameData, SpaceshipItem or List"},
      {R"([1,2])", "is not a JSON object"},
      {R"({"$class":"SpaceshipItem","bodyID":1,"fireID":1,"rocketID":-1})", "has no \"tankID\""},
      {R"({"$class":"SpaceshipItem","bodyID":1,"fireID":1,"rocketID":-1,"tankID":-1,"tankId":2})", "unknown member \"tankId\""},
      {R"({"$class":"SpaceshipItem","bodyID":1.5,"fireID":1,"rocketID":-1,"tankID":-1})", "bodyID is not a 32-bit whole number"},
      {R"({"$class":"SpaceshipItem","bodyID":4294967296,"fireID":1,"rocketID":-1,"tankID":-1})", "not a 32-bit whole number"},
      {R"({"$class":"List","_items":[null],"_size":2,"_capacity":4,"_version":0})", "_size 2 is not the number of _items"},
      {R"({"$class":"List","_items":[null,null],"_size":2,"_capacity":1,"_version":0})", "_capacity 1 is less than _size 2"},
      {R"({"$class":"List","_items":[],"_size":0,"_version":0})", "has no \"_capacity\""},
      {R"({"$class":"List","_items":[{"$class":"GameData"}],"_size":1,"_capacity":4,"_version":0})", "which is no part"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto result = save_json::fromJson(nlohmann::json::parse(c.json));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
  }
}

// Runs the tool inside the test process, with string streams in place of the console and files in
// a temporary folder.
class SaveTool : public testing::Test {
 protected:
  // Both outputs are emptied first, so they hold the text of the latest run only. A test that
  // needs earlier output must copy it before it calls run again.
  int run(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    return save_tool::run(args, in, out_, err_);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  void put(const char* name, const std::vector<uint8_t>& bytes) const {
    // A failed ASSERT returns from this helper alone, and the test that called it goes on.
    ASSERT_TRUE(engine::writeFileAtomically(dir_ / name, bytes));
  }
  std::vector<uint8_t> get(const char* name) const {
    // A file that cannot be read gives no bytes, so comparing it with a real stream fails instead
    // of throwing.
    return engine::readFile(dir_ / name).value_or(std::vector<uint8_t>{});
  }

  testing_support::TempDir temp_;
  // Members are initialised in the order they are declared, so temp_ has to stay above this
  // reference.
  const fs::path& dir_ = temp_.path();
  std::ostringstream out_, err_;
};

TEST_F(SaveTool, DumpAndWriteReproduceTheFile) {
  const auto original = object_stream::encode(samples::fiveParts());
  put("market.list", original);
  ASSERT_EQ(run({"dump", path("market.list")}), 0) << err_.str();
  const std::string json = out_.str();
  ASSERT_EQ(run({"write", path("copy.list")}, json), 0) << err_.str();
  EXPECT_EQ(samples::hex(get("copy.list")), samples::hex(original));
}

TEST_F(SaveTool, ExitStatuses) {
  put("GamePrefs.dat", object_stream::encode(samples::progress(samples::threeMissions())));
  auto damaged = object_stream::encode(SpaceshipItem{});
  // Without its last byte the stream stops short of the message end, which is the error expected
  // below.
  damaged.pop_back();
  put("spaceship.dat", damaged);

  EXPECT_EQ(run({"check", path("GamePrefs.dat")}), 0);
  EXPECT_NE(out_.str().find("ok, GameData"), std::string::npos) << out_.str();
  EXPECT_EQ(run({"check", path("spaceship.dat")}), 1);
  EXPECT_NE(err_.str().find("before the message end"), std::string::npos) << err_.str();
  EXPECT_EQ(run({"check", path("missing.dat")}), 1);
  EXPECT_NE(err_.str().find("cannot open"), std::string::npos) << err_.str();
  EXPECT_EQ(run({"check", dir_.string()}), 1);
  EXPECT_NE(err_.str().find("is a folder"), std::string::npos) << err_.str();
  EXPECT_EQ(run({"dump", path("spaceship.dat")}), 1);
  // Two ways to fail: text that does not parse, and good JSON with an unknown class. Neither may
  // leave an output file behind.
  EXPECT_EQ(run({"write", path("out.dat")}, "{not json"), 1);
  EXPECT_EQ(run({"write", path("out.dat")}, R"({"$class":"Nope"})"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "out.dat"));
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.str().find("dump FILE"), std::string::npos);
  EXPECT_EQ(run({}), 2);
  // The file named here passed its check above, so status 2 comes from the unknown command. Status
  // 1 is for files that cannot be used.
  EXPECT_EQ(run({"frobnicate", path("GamePrefs.dat")}), 2);
}

}  // namespace

namespace {

TEST_F(SaveTool, ProfilesListsEveryChildsFilesWithoutChangingAnything) {
  put("GamePrefs.dat", object_stream::encode(samples::progress(samples::threeMissions())));
  // No roster has been stored yet, so the files lying directly in the data folder are listed as
  // those of the first child.
  ASSERT_EQ(run({"profiles", dir_.string()}), 0) << err_.str();
  EXPECT_NE(out_.str().find("Profile1: folder 1"), std::string::npos) << "an earlier version's folder is the first child";
  EXPECT_NE(out_.str().find("GamePrefs.dat: ok, GameData"), std::string::npos) << out_.str();

  ASSERT_TRUE(profiles::store(dir_, profiles::Roster{{{1, 0, ""}, {3, 4, "Ada"}}, 4}).empty());
  auto damaged = object_stream::encode(SpaceshipItem{});
  damaged.pop_back();
  fs::create_directories(dir_ / "profiles" / "3");
  put("profiles/3/spaceship.dat", damaged);
  // One damaged file makes the whole run end with 1, but the listing still reports it by name.
  // Profile2 is the place in the roster, while 3 is the number of the folder.
  EXPECT_EQ(run({"profiles", dir_.string()}), 1);
  EXPECT_NE(out_.str().find("Profile2: folder 3 (" + (dir_ / "profiles" / "3").string() + "), picture 4, \"Ada\""), std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("spaceship.dat: does not decode"), std::string::npos) << out_.str();
  EXPECT_FALSE(fs::exists(dir_ / "profiles" / "removed")) << "a look changes nothing";
  EXPECT_EQ(run({"profiles", (dir_ / "GamePrefs.dat").string()}), 1);
}

}  // namespace
