// Files made to cost the decoder as much as possible: each is refused as damaged or decodes to
// values that survive being written again. How long they take and how much memory they need is
// held to a ceiling by the object stream benchmark and the fuzz run, not here.
#include <gtest/gtest.h>

#include "save/object_stream.h"
#include "tests/save/hostile_files.h"
#include "tests/save/samples.h"

namespace {

TEST(ObjectStreamHostile, ASharedDescriptionCostsEveryCopyAgainstTheBudget) {
  const auto huge = object_stream::decode(hostile_files::sharedDescription(20000, 4096));
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error.find("more values than a save file of its size holds"), std::string::npos) << huge.error;
  // Sharing as earlier writers did it, a few times, is fine.
  const auto modest = object_stream::decode(hostile_files::sharedDescription(12, 40));
  ASSERT_TRUE(modest.ok()) << modest.error;
  const auto& missions = *std::get<GameData>(modest.root).missions;
  ASSERT_EQ(missions.size(), 12u);
  EXPECT_EQ(missions[11].description, std::string(40, 'd'));
}

TEST(ObjectStreamHostile, EveryHostileFileIsRefusedOrRoundTrips) {
  for (const auto& file : hostile_files::all()) {
    SCOPED_TRACE(file.name);
    const auto decoded = object_stream::decode(file.bytes);
    if (!decoded.ok()) continue;
    const auto again = object_stream::decode(object_stream::encode(decoded.root));
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_TRUE(samples::sameRoot(again.root, decoded.root));
  }
}

// Capacity written as single nulls (and bytes after the end) decodes; so must its compact re-encoding.
TEST(ObjectStreamHostile, AListWrittenInAnotherStyleReadsTheSameWhenWrittenAgain) {
  const auto decoded = object_stream::decode(hostile_files::spelledOutNulls(5000));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const auto& list = std::get<ItemList>(decoded.root);
  EXPECT_EQ(list.capacity, 5000);
  ASSERT_EQ(list.size(), 1);
  const auto bytes = object_stream::encode(decoded.root);
  EXPECT_LT(bytes.size(), 400u) << "the spare storage is one null run";
  const auto again = object_stream::decode(bytes);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_TRUE(samples::sameRoot(again.root, decoded.root));
}

}  // namespace
