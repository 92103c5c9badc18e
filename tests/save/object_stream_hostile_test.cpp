// Files made to cost the decoder as much as possible: each is refused as damaged or decodes to
// values that survive being written again. How long they take and how much memory they need is
// held to a ceiling by the object stream benchmark and the fuzz run, not here.
#include <gtest/gtest.h>
#include <malloc.h>

#include "save/object_stream.h"
#include "tests/save/hostile_files.h"
#include "tests/save/samples.h"

namespace {

TEST(ObjectStreamHostile, ASharedDescriptionCostsEveryCopyAgainstTheBudget) {
  const auto huge = object_stream::decode(hostile_files::sharedDescription(20000, 4096));
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error.find("MB of memory a save file may"), std::string::npos) << huge.error;
  // Sharing as earlier writers did it, a few times, is fine.
  const auto modest = object_stream::decode(hostile_files::sharedDescription(12, 40));
  ASSERT_TRUE(modest.ok()) << modest.error;
  const auto& missions = *std::get<GameData>(modest.root).missions;
  ASSERT_EQ(missions.size(), 12u);
  EXPECT_EQ(missions[11].description, std::string(40, 'd'));
}

// Whatever decodes is charged for its written form too, so writing it again never costs more to read.
TEST(ObjectStreamHostile, EveryHostileFileIsRefusedOrRoundTrips) {
  for (const auto& file : hostile_files::all()) {
    SCOPED_TRACE(file.name);
    const auto decoded = object_stream::decode(file.bytes);
    if (!decoded.ok()) continue;
    const auto again = object_stream::decode(object_stream::encode(decoded.root));
    EXPECT_TRUE(again.ok()) << again.error;
    if (!again.ok()) continue;
    EXPECT_TRUE(samples::sameRoot(again.root, decoded.root));
    EXPECT_LE(again.cost.reading, decoded.cost.values);
    EXPECT_EQ(again.cost.values, decoded.cost.values);
  }
}

TEST(ObjectStreamHostile, TheBudgetChargesWhatTheValuesTakeInMemory) {
  // An empty entry is cheap on disk but a whole place in the list's vector once read.
  const auto small = object_stream::decode(hostile_files::emptySlots(1000));
  const auto large = object_stream::decode(hostile_files::emptySlots(101000));
  ASSERT_TRUE(small.ok()) << small.error;
  ASSERT_TRUE(large.ok()) << large.error;
  const uint64_t perEntry = (large.cost.values - small.cost.values) / 100000;
  EXPECT_GE(perEntry, sizeof(std::optional<ItemRecord>));
  EXPECT_LE(perEntry, sizeof(std::optional<ItemRecord>) + 8);

  // What a decoded value keeps allocated is within what it was charged.
  const size_t before = mallinfo2().uordblks;
  auto held = object_stream::decode(hostile_files::emptySlots(101000));
  const size_t retained = mallinfo2().uordblks - before;
  EXPECT_LE(retained, held.cost.values);

  // A mission named many times costs a whole mission each time.
  const auto few = object_stream::decode(hostile_files::oneMissionReferencedOften(100));
  const auto more = object_stream::decode(hostile_files::oneMissionReferencedOften(1100));
  ASSERT_TRUE(more.ok()) << more.error;
  EXPECT_GE((more.cost.values - few.cost.values) / 1000, sizeof(MissionType) + 11 + sizeof("Fly to Mars"));

  // Past the ceiling a file is damaged however few bytes claim it; the game's own files cost little.
  const auto vast = object_stream::decode(hostile_files::emptySlots(2092992));
  EXPECT_FALSE(vast.ok());
  EXPECT_NE(vast.error.find("MB of memory"), std::string::npos) << vast.error;
  const auto real = object_stream::decode(object_stream::encode(samples::allGraphs().front()));
  ASSERT_TRUE(real.ok());
  EXPECT_LT(real.cost.values + real.cost.reading, 64u << 10);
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
