// The encoder's bytes against streams laid out record by record from the format's rules.
#include <gtest/gtest.h>

#include "save/object_stream.h"
#include "tests/save/samples.h"
#include "tests/save/stream_bytes.h"

namespace {

using object_stream::Root;
using samples::hex;
using stream_bytes::Bytes;

struct Case {
  const char* name;
  Root root;
  std::vector<uint8_t> expected;
};

// GameData values up to the missions reference, as samples::progress sets them.
Bytes& progressHead(Bytes& b) { return b.i32(12).raw({0, 0, 0, 1, 0, 0, 0, 0}); }
Bytes& progressMiddle(Bytes& b) { return b.i32(1).f32(470).f32(-3.25f); }
Bytes& missionValues(Bytes& b, bool completed, int32_t descriptionId, std::string_view description, int32_t bonus,
                     int32_t id, int32_t child) {
  b.u8(completed);
  if (descriptionId) {
    b.string(descriptionId, description);
  } else {
    b.null();
  }
  return b.i32(bonus).i32(id).i32(child);
}
Bytes& badges(Bytes& b, int32_t id) { return b.boolArray(id, {0, 0, 1, 0, 0, 0, 0, 0, 0}); }

std::vector<Case> cases() {
  std::vector<Case> out;
  {
    Bytes b;
    b.header().library(2).spaceshipItemClass(1, 2).i32(3).i32(2).i32(-1).i32(4).end();
    out.push_back({"spaceship", SpaceshipItem{3, 2, -1, 4}, b.v});
  }
  {
    // Nested missions take negated ids; each description takes the next id.
    Bytes b;
    b.header().library(2).gameDataClass(1, 2);
    progressHead(b).ref(3);
    progressMiddle(b).ref(4);
    b.missionArray(3, 3, 2).missionTypeClass(-5, 2);
    missionValues(b, true, 6, "Fly to the Moon", 10, 1, 4).classWithId(-7, -5);
    missionValues(b, false, 8, "Visit Mars", 20, 2, 6).classWithId(-9, -5);
    missionValues(b, false, 10, "Ünïcödé ☄", 0, 3, 1);
    badges(b, 4).end();
    out.push_back({"progress with three missions", samples::progress(samples::threeMissions()), b.v});
  }
  {
    Bytes b;
    b.header().library(2).gameDataClass(1, 2);
    progressHead(b).ref(3);
    progressMiddle(b).ref(4);
    b.missionArray(3, 0, 2);
    badges(b, 4).end();
    out.push_back({"progress with no missions", samples::progress({}), b.v});
  }
  {
    // A missing description is a null and takes no id, so later ids move down by one.
    Bytes b;
    b.header().library(2).gameDataClass(1, 2);
    progressHead(b).ref(3);
    progressMiddle(b).ref(4);
    b.missionArray(3, 2, 2).missionTypeClass(-5, 2);
    missionValues(b, false, 0, "", 5, 7, 2).classWithId(-6, -5);
    missionValues(b, true, 7, "Sun", 1, 8, 2);
    badges(b, 4).end();
    out.push_back({"mission without description",
                   samples::progress({{false, std::nullopt, 5, 7, 2}, {true, "Sun", 1, 8, 2}}), b.v});
  }
  {
    GameData g = samples::progress({});
    g.missions = nullptr;
    g.badgesCompletedStatus = nullptr;
    Bytes b;
    b.header().library(2).gameDataClass(1, 2);
    progressHead(b).null();
    progressMiddle(b).null().end();
    out.push_back({"progress without arrays", g, b.v});
  }
  {
    Bytes b;
    b.header().listClass().ref(2).i32(0).i32(0).objectArray(2, 0).end();
    out.push_back({"empty list", ItemList{}, b.v});
  }
  {
    // One tank bought on a fresh installation: storage 4, three empty slots in one run.
    Bytes b;
    b.header().listClass().ref(2).i32(1).i32(1).objectArray(2, 4).ref(3).nullRun(3);
    b.library(4).partClass("TankItem", 3, 4).i32(2).string(5, "Tank 2").string(6, "Tanks/tank2").i32(25).i32(1).end();
    out.push_back({"one tank", samples::purchases({TankItem{2, "Tank 2", "Tanks/tank2", 25, 1}}), b.v});
  }
  {
    // Five entries: storage 8, references 3 to 7, a run of three nulls, library 8, strings from 9.
    Bytes b;
    b.header().listClass().ref(2).i32(5).i32(5).objectArray(2, 8).ref(3).ref(4).ref(5).ref(6).ref(7).nullRun(3);
    b.library(8).partClass("BodyItem", 3, 8).i32(2).string(9, "Hull 2").string(10, "Spaceships/Spaceship2").i32(50).i32(3);
    b.fireItemClass(4, 8).i32(3).string(11, "Blue").string(12, "#2050FFFF").i32(20).i32(1);
    b.classWithId(5, 3).i32(4).string(13, "Hull 4").string(14, "Spaceships/Spaceship4").i32(90).i32(5);
    b.rocketItemClass(6, 8).i32(2).null().string(15, "Rockets/rocket2").i32(2).i32(40).i32(2);
    b.partClass("TankItem", 7, 8).i32(3).string(16, "Tank 3").string(17, "Tanks/tank3").i32(30).i32(2).end();
    out.push_back({"five entries", samples::fiveParts(), b.v});
  }
  {
    // A full storage of four has no null after the references.
    Bytes b;
    b.header().listClass().ref(2).i32(4).i32(4).objectArray(2, 4).ref(3).ref(4).ref(5).ref(6);
    b.library(7).fireItemClass(3, 7).i32(2).string(8, "Red").string(9, "#FF0000FF").i32(5).i32(1);
    for (int k = 0; k < 3; ++k) {
      b.classWithId(4 + k, 3).i32(3 + k).string(10 + 2 * k, "Red").string(11 + 2 * k, "#FF0000FF").i32(5).i32(1);
    }
    b.end();
    ItemList l;
    for (int k = 0; k < 4; ++k) l.add(FireItem{2 + k, "Red", "#FF0000FF", 5, 1});
    out.push_back({"four entries in storage four", l, b.v});
  }
  {
    // Storage kept from an earlier file: one spare slot is a single null, many spare slots a long run.
    Bytes b;
    b.header().listClass().ref(2).i32(1).i32(9).objectArray(2, 2).ref(3).null();
    b.library(4).partClass("BodyItem", 3, 4).i32(2).null().null().i32(0).i32(0).end();
    out.push_back({"one spare slot", ItemList{{BodyItem{2, {}, {}, 0, 0}}, 2, 9}, b.v});
    Bytes c;
    c.header().listClass().ref(2).i32(0).i32(3).objectArray(2, 300).longNullRun(300).end();
    out.push_back({"long null run", ItemList{{}, 300, 3}, c.v});
  }
  return out;
}

TEST(ObjectStreamEncode, WritesTheRecordsTheRulesLayOut) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(object_stream::encode(c.root)), hex(c.expected));
  }
}

TEST(ObjectStreamEncode, DecodingTheseStreamsGivesTheGraphBack) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const auto decoded = object_stream::decode(c.expected);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_TRUE(samples::sameRoot(decoded.root, c.root));
  }
}

TEST(ObjectStreamEncode, EveryFileBeginsWithTheSameHeader) {
  const std::vector<uint8_t> header = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (const Root& root : samples::allGraphs()) {
    const auto bytes = object_stream::encode(root);
    ASSERT_GE(bytes.size(), header.size());
    EXPECT_EQ(hex({bytes.begin(), bytes.begin() + 17}), hex(header));
  }
}

TEST(ItemList, GrowsFromZeroToFourThenDoubles) {
  ItemList l;
  EXPECT_EQ(l.capacity, 0);
  std::vector<int32_t> capacities;
  for (int k = 0; k < 9; ++k) {
    l.add(TankItem{k, {}, {}, 0, 0});
    capacities.push_back(l.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
  EXPECT_EQ(l.size(), 9);
  EXPECT_EQ(l.version, 9);
  ASSERT_EQ(l.entries().size(), 9u);
  EXPECT_EQ(itemIdOf(*l.entries()[8]), 8);

  // A list read with an odd storage length doubles from that length.
  ItemList read{{BodyItem{}, BodyItem{}, BodyItem{}}, 3, 7};
  read.add(BodyItem{});
  EXPECT_EQ(read.capacity, 6);
  EXPECT_EQ(read.version, 8);
  // A file may hold any change counter; counting on from the largest wraps instead of overflowing.
  ItemList counted{{}, 0, INT32_MAX};
  counted.add(BodyItem{});
  EXPECT_EQ(counted.version, INT32_MIN);
}

}  // namespace
