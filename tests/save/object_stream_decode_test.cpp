// Streams in the styles earlier installations wrote, and streams the decoder must turn away.
#include <gtest/gtest.h>

#include "save/object_stream.h"
#include "tests/save/samples.h"
#include "tests/save/stream_bytes.h"

namespace {

using object_stream::Reader;
using object_stream::Root;
using stream_bytes::Bytes;

// Together with kOldListClass, feeds the first accepted style, which holds the decoder to taking a
// library and a list class spelled differently from the names Bytes writes when given none.
constexpr std::string_view kOldLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kOldListClass =
    "System.Collections.Generic.List`1[[System.Object, mscorlib, Version=2.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// One stream that must decode. The name goes into the failure trace, and expected is compared
// through samples::sameRoot, not byte by byte, because encoding the root again may spell the same
// graph differently.
struct Accepted {
  const char* name;
  std::vector<uint8_t> bytes;
  Root expected;
};

// Builds a fresh vector on each call, so a caller may move the bytes out of it, as
// BothReadersAgree does.
std::vector<Accepted> acceptedStyles() {
  std::vector<Accepted> out;
  {
    Bytes b;
    // The list's three members come first: storage in object 2, _size 2, version 6. The storage
    // has 4 slots, filled by two references and a null run of 2, hence the expected capacity 4 and
    // version 6 with only two entries.
    b.header().listClass(1, kOldListClass).ref(2).i32(2).i32(6).objectArray(2, 4).ref(3).ref(4).nullRun(2);
    b.library(5, kOldLibrary).partClass("BodyItem", 3, 5).i32(2).string(6, "H").string(7, "R").i32(1).i32(2);
    // Object 4 borrows the member layout of object 3, so only its values follow: 3, two nulls, 4
    // and 5 become BodyItem{3, {}, {}, 4, 5}.
    b.classWithId(4, 3).i32(3).null().null().i32(4).i32(5).end();
    out.push_back({"other library and list class names", b.v,
                   ItemList{{BodyItem{2, "H", "R", 1, 2}, BodyItem{3, {}, {}, 4, 5}}, 4, 6}});
  }
  {
    Bytes b;
    // Every slot must be accounted for however the nulls are spelled: one reference, three single
    // nulls and two runs of 2 make up the 8 slots.
    b.header().listClass().ref(2).i32(1).i32(1).objectArray(2, 8).ref(3).null().null().null().nullRun(2).longNullRun(2);
    b.library(4).partClass("TankItem", 3, 4).i32(2).null().null().i32(0).i32(0).end();
    const ItemList l{{TankItem{2, {}, {}, 0, 0}}, 8, 1};
    out.push_back({"single nulls and runs of any length", b.v, l});
  }
  {
    // Second colour names the first one's string; its colour names a string written after it.
    Bytes b;
    b.header().listClass().ref(2).i32(2).i32(2).objectArray(2, 4).ref(3).ref(4).nullRun(2);
    b.library(5).fireItemClass(3, 5).i32(1).string(6, "Orange").string(7, "#FF611AFF").i32(0).i32(0);
    // When the reference to 20 is read, no such object has been seen yet, so it can be settled
    // only once string 20 has arrived. The jump from id 7 to 20 also shows that ids need not be
    // consecutive.
    b.classWithId(4, 3).i32(2).ref(6).ref(20).i32(9).i32(1).string(20, "#00FF00FF").end();
    out.push_back({"strings by reference, backward and forward", b.v,
                   ItemList{{FireItem{1, "Orange", "#FF611AFF", 0, 0}, FireItem{2, "Orange", "#00FF00FF", 9, 1}}, 4, 2}});
  }
  {
    // Arrays written before the record that refers to them, missions with positive ids.
    Bytes b;
    // The badges, object 4, stand ahead of the root object itself. Of the eight flag bytes the
    // first and the last are set, which come out as discoveredMoon and discoveredPluton.
    b.header().library(2).boolArray(4, {1, 0}).gameDataClass(1, 2).i32(7).raw({1, 0, 0, 0, 0, 0, 0, 1});
    b.ref(3).i32(2).f32(1.5f).f32(2.5f).ref(4);
    b.missionArray(3, 2, 2).missionTypeClass(5, 2).u8(1).string(6, "A").i32(1).i32(2).i32(3);
    // The second mission takes its layout from object 5 and its description from string 6, so both
    // missions read "A" although the text is stored once.
    b.classWithId(7, 5).u8(0).ref(6).i32(4).i32(5).i32(6).end();
    GameData g;
    g.totalCoin = 7;
    g.discoveredMoon = g.discoveredPluton = true;
    g.missions = std::make_shared<std::vector<MissionType>>(std::vector<MissionType>{{true, "A", 1, 2, 3}, {false, "A", 4, 5, 6}});
    g.missionIndex = 2;
    g.x = 1.5f;
    g.y = 2.5f;
    g.badgesCompletedStatus = std::make_shared<std::vector<bool>>(std::vector<bool>{true, false});
    out.push_back({"references in any direction, nested ids positive", b.v, g});
  }
  {
    Bytes b;
    b.header().library(2).classInfo(1, "SpaceshipItem", {"tankID", "bodyID", "rocketID", "fireID"});
    // Values follow the order the class record lists: tank 4, body 1, rocket -1, fire 3. They must
    // be matched by name to give SpaceshipItem{1, 3, -1, 4}; matched by position, body would be 4.
    // The -1 passes as it is, with no range check on part ids.
    b.raw({0, 0, 0, 0, 8, 8, 8, 8}).i32(2).i32(4).i32(1).i32(-1).i32(3).end();
    out.push_back({"members in another order", b.v, SpaceshipItem{1, 3, -1, 4}});
  }
  {
    // Entries nested in the array itself, with the library record just before the first of them.
    Bytes b;
    b.header().listClass().ref(2).i32(2).i32(2).objectArray(2, 2);
    b.library(3).partClass("BodyItem", 4, 3).i32(5).null().null().i32(0).i32(0);
    b.classWithId(5, 4).i32(6).string(6, "six").null().i32(0).i32(0).end();
    out.push_back({"entries nested in the array", b.v,
                   ItemList{{BodyItem{5, {}, {}, 0, 0}, BodyItem{6, "six", {}, 0, 0}}, 2, 2}});
  }
  {
    Bytes b;
    // Root id 0 means there is no root object, which is a valid stream with a NullRoot. A nonzero
    // id that nothing carries is an error instead, as the root id 7 case in rejected() shows.
    b.header(0).null().end();
    out.push_back({"null root", b.v, object_stream::NullRoot{}});
  }
  // Spare storage is one null run whatever its length; it is kept as a number.
  for (const int32_t capacity : {5000, 0x7fffffff}) {
    Bytes b;
    // One reference and a run of capacity - 1 fill the array exactly. At 2^31-1, the largest
    // length an int32 holds, a reader that made a slot for each null would need billions of them.
    b.header().listClass().ref(2).i32(1).i32(7).objectArray(2, capacity).ref(3).longNullRun(capacity - 1);
    b.library(4).partClass("TankItem", 3, 4).i32(2).null().null().i32(0).i32(0).end();
    out.push_back({capacity == 5000 ? "capacity 5000" : "capacity 2^31-1", b.v, ItemList{{TankItem{2, {}, {}, 0, 0}}, capacity, 7}});
  }
  return out;
}

TEST(ObjectStreamDecode, AcceptsWhatEarlierWritersWrote) {
  for (const Accepted& c : acceptedStyles()) {
    SCOPED_TRACE(c.name);
    const auto decoded = object_stream::decode(c.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    // A mismatch prints the decoded root encoded again, so the wrong value can be found in the
    // bytes.
    EXPECT_TRUE(samples::sameRoot(decoded.root, c.expected)) << samples::hex(object_stream::encode(decoded.root));
  }
}

TEST(ObjectStreamDecode, RoundTripsEveryGraph) {
  for (const Root& root : samples::allGraphs()) {
    const auto decoded = object_stream::decode(object_stream::encode(root));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_TRUE(samples::sameRoot(decoded.root, root)) << object_stream::rootClassName(root);
  }
}

TEST(ObjectStreamDecode, OnlyTheEntriesUpToSizeAreTaken) {
  Bytes b;
  // Storage has three slots but _size is 1. Object 4 is a complete, valid part in the second slot
  // and must still be left out, because _size and not the storage decides what the list holds.
  b.header().listClass().ref(2).i32(1).i32(4).objectArray(2, 3).ref(3).ref(4).null();
  b.library(5).partClass("TankItem", 3, 5).i32(1).null().null().i32(0).i32(0);
  b.classWithId(4, 3).i32(2).null().null().i32(0).i32(0).end();
  const auto decoded = object_stream::decode(b.v);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const auto& list = std::get<ItemList>(decoded.root);
  EXPECT_EQ(list.capacity, 3);  // the storage length stays as read
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.version, 4);
  EXPECT_TRUE(list.items[0].has_value());
}

TEST(ObjectStreamDecode, EveryTruncationFails) {
  for (const Root& root : samples::allGraphs()) {
    const auto bytes = object_stream::encode(root);
    // Runs from the empty stream up to one byte short of the whole, so even a stream that lacks
    // nothing but its last byte must not pass for complete.
    for (size_t n = 0; n < bytes.size(); ++n) {
      const auto decoded = object_stream::decode(std::span(bytes).first(n));
      EXPECT_FALSE(decoded.ok()) << object_stream::rootClassName(root) << " cut to " << n << " bytes";
    }
  }
}

// One stream that must fail. The reason is matched as a substring, so the wording around it may
// change, but a failure for some other cause does not count.
struct Rejected {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;  // part of the failure text
};

// Root id 1 and library 2 are fixed here, so the class record a caller appends has to be object 1
// and name library 2, or the stream fails for a reason other than the one under test.
Bytes spaceshipHead() {
  Bytes b;
  b.header().library(2);
  return b;
}

// A list with one body entry whose first string is replaced by `name`.
Bytes listWithName(const Bytes& name) {
  Bytes b;
  b.header().listClass().ref(2).i32(1).i32(1).objectArray(2, 1).ref(3).library(4).partClass("BodyItem", 3, 4).i32(1);
  // The record is spliced in byte for byte, type byte included, so a caller can pass a malformed
  // string as well as one built by string().
  b.v.insert(b.v.end(), name.v.begin(), name.v.end());
  b.null().i32(0).i32(0).end();
  return b;
}

// Each stream is meant to break one rule and keep the others, since the test checks which failure
// is reported. BothReadersAgree runs the same streams through both readers.
std::vector<Rejected> rejected() {
  std::vector<Rejected> out;
  out.push_back({"empty input", {}, "stream ends"});
  out.push_back({"no header", Bytes{}.u8(5).i32(1).v, "no stream header"});
  out.push_back({"method call record", Bytes{}.header().u8(21).end().v, "record type 21"});
  out.push_back({"class without types", Bytes{}.header().u8(3).i32(1).str("X").i32(0).end().v, "record type 3"});
  out.push_back({"second header", Bytes{}.header().header().end().v, "second stream header"});
  out.push_back({"reference at top level", Bytes{}.header().ref(1).end().v, "outside an object"});
  {
    Bytes b = spaceshipHead();
    b.classInfo(1, "Spaceship", {"bodyID"}).raw({0, 8}).i32(2).i32(1).end();
    out.push_back({"unknown class", b.v, "unknown class \"Spaceship\""});
  }
  {
    Bytes b = spaceshipHead();
    // "tankId" differs from the real member only in the case of its last letter: member names are
    // compared exactly.
    b.classInfo(1, "SpaceshipItem", {"bodyID", "fireID", "rocketID", "tankId"}).raw({0, 0, 0, 0, 8, 8, 8, 8}).i32(2);
    b.i32(1).i32(1).i32(1).i32(1).end();
    out.push_back({"unknown member", b.v, "unknown member \"tankId\""});
  }
  {
    Bytes b = spaceshipHead();
    // A member that is left out is an error and is not filled in with zero.
    b.classInfo(1, "SpaceshipItem", {"bodyID", "fireID", "rocketID"}).raw({0, 0, 0, 8, 8, 8}).i32(2).i32(1).i32(1).i32(1).end();
    out.push_back({"missing member", b.v, "has 3 members, expected 4"});
  }
  {
    Bytes b = spaceshipHead();
    // The count is the expected four, so counting alone would let this through with tankID never
    // set.
    b.classInfo(1, "SpaceshipItem", {"bodyID", "fireID", "rocketID", "bodyID"}).raw({0, 0, 0, 0, 8, 8, 8, 8}).i32(2);
    b.i32(1).i32(1).i32(1).i32(1).end();
    out.push_back({"member twice", b.v, "lists member bodyID twice"});
  }
  {
    Bytes b = spaceshipHead();
    // The raw bytes are one kind for each of the four members, then one type for each primitive.
    // Only the first type, 11 in place of 8, is out of line with the accepted spaceship stream.
    b.classInfo(1, "SpaceshipItem", {"bodyID", "fireID", "rocketID", "tankID"}).raw({0, 0, 0, 0, 11, 8, 8, 8}).i32(2);
    b.i32(1).i32(1).i32(1).i32(1).end();
    out.push_back({"int member stored as float", b.v, "member bodyID has the wrong type"});
  }
  {
    Bytes b = spaceshipHead();
    // A string member has no type byte after the kinds, so seven raw bytes describe four members
    // here. With eight, the library id after them would be read one byte off.
    b.classInfo(1, "SpaceshipItem", {"bodyID", "fireID", "rocketID", "tankID"}).raw({1, 0, 0, 0, 8, 8, 8}).i32(2);
    b.string(3, "1").i32(1).i32(1).i32(1).end();
    out.push_back({"int member stored as string", b.v, "member bodyID has the wrong type"});
  }
  {
    Bytes b = spaceshipHead();
    b.classInfo(1, "SpaceshipItem", {"bodyID", "fireID", "rocketID", "tankID"}).raw({2, 0, 0, 0, 8, 8, 8}).i32(2);
    b.null().i32(1).i32(1).i32(1).end();
    out.push_back({"member kind outside the subset", b.v, "has kind 2"});
  }
  {
    Bytes b;
    // The class still refers to library 2, but no record has introduced that id.
    b.header().classInfo(1, "SpaceshipItem", {"bodyID", "fireID", "rocketID", "tankID"}).raw({0, 0, 0, 0, 8, 8, 8, 8});
    b.i32(2).i32(1).i32(1).i32(1).i32(1).end();
    out.push_back({"no library record", b.v, "names no library"});
  }
  // The null run fills all 4 slots, so the array itself is sound and _size 5 is the only thing
  // wrong.
  out.push_back({"size beyond storage", Bytes{}.header().listClass().ref(2).i32(5).i32(0).objectArray(2, 4).nullRun(4).end().v,
                 "list _size 5 does not fit its storage of 4"});
  out.push_back({"negative size", Bytes{}.header().listClass().ref(2).i32(-1).i32(0).objectArray(2, 0).end().v,
                 "list _size -1"});
  // Ids must be unique across the stream even between different kinds of object, here an array and
  // a string.
  out.push_back({"duplicate object id", Bytes{}.header().listClass().ref(2).i32(0).i32(0).objectArray(2, 0).string(2, "x").end().v,
                 "duplicate object id 2"});
  out.push_back({"duplicate library id", Bytes{}.header().library(2).library(2).end().v, "duplicate library id 2"});
  // An empty list still needs its storage: with _size 0 no entry is ever taken, yet the reference
  // to object 2 has to resolve.
  out.push_back({"reference to a missing id", Bytes{}.header().listClass().ref(2).i32(0).i32(0).end().v,
                 "to object 2, which is not in the stream"});
  out.push_back({"root id names no object", Bytes{}.header(7).end().v, "root id 7 names no object"});
  out.push_back({"reference to the wrong kind", Bytes{}.header().listClass().ref(2).i32(0).i32(0).string(2, "x").end().v,
                 "the list's _items names object 2, a string, where an object array belongs"});
  // The list names itself as its own storage. Following such a reference must end in an error and
  // not in endless recursion.
  out.push_back({"reference cycle", Bytes{}.header().listClass().ref(1).i32(0).i32(0).end().v, "reference cycle through object 1"});
  {
    Bytes b;
    b.header().listClass().ref(2).i32(1).i32(0).objectArray(2, 1).ref(2).end();
    out.push_back({"array holding itself", b.v, "reference cycle through object 2"});
  }
  {
    Bytes b = spaceshipHead();
    b.classWithId(1, 9).end();
    out.push_back({"metadata of no earlier class", b.v, "borrows the members of object 9"});
  }
  // Each prefix byte carries seven bits of the length, and its high bit says another byte follows.
  // The fifth byte here still has that bit set, so the prefix would go on to a sixth.
  out.push_back({"length prefix of six bytes", listWithName(Bytes{}.u8(6).i32(3).raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01})).v,
                 "length prefix longer than five bytes"});
  // Four bytes of 0xFF give 28 one bits and 0x0F adds four more, which makes 2^32-1. Five bytes
  // are allowed, but the length must fit in 31 bits, so the fifth may be 0x07 at most.
  out.push_back({"length prefix beyond 31 bits", listWithName(Bytes{}.u8(6).i32(3).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})).v,
                 "length prefix out of range"});
  // The prefix 0x64 claims 100 bytes, while only "ab" and the few bytes listWithName() appends are
  // left.
  out.push_back({"length beyond the input", listWithName(Bytes{}.u8(6).i32(3).raw({0x64, 'a', 'b'})).v, "runs past the input"});
  // In order: an overlong form of a one-byte character, a surrogate (U+D800), a value past
  // U+10FFFF, a byte that UTF-8 does not use, and a three-byte sequence missing its last byte.
  for (const auto* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF", "\xE2\x82"}) {
    out.push_back({"invalid UTF-8", listWithName(Bytes{}.string(5, bad)).v, "is not valid UTF-8"});
  }
  // The array claims 2^31-1 elements and only the end record follows, so it must fail for lack of
  // input, however large the length it states.
  out.push_back({"huge primitive array", Bytes{}.header().u8(15).i32(4).i32(0x7fffffff).u8(1).end().v, "stream ends"});
  out.push_back({"null run past the array", Bytes{}.header().listClass().ref(2).i32(0).i32(0).objectArray(2, 2).nullRun(3).end().v,
                 "null run runs past the end of the array"});
  // A run has to cover at least one slot; a run of none would be a record that moves the array no
  // further.
  out.push_back({"empty null run", Bytes{}.header().listClass().ref(2).i32(0).i32(0).objectArray(2, 2).nullRun(0).end().v,
                 "null run of 0"});
  {
    Bytes b;
    b.header().listClass().ref(2).i32(1).i32(0).objectArray(2, 1).ref(3).library(4).fireItemClass(3, 4);
    // The run covers the two string members, where null is allowed, and its third null falls on
    // the int member after them, which has no null.
    b.i32(1).nullRun(3).i32(0).end();
    out.push_back({"null run over an int member", b.v, "covers the primitive member value"});
  }
  {
    Bytes b;
    b.header().objectArray(1, 1);
    // Each array sits in the single slot of the one before it, 101 deep in all. The depth must be
    // limited because a small stream can otherwise nest as far as its bytes reach.
    for (int k = 0; k < 100; ++k) b.objectArray(2 + k, 1);
    b.null().end();
    out.push_back({"nesting without end", b.v, "nested too deeply"});
  }
  {
    Bytes b;
    b.header().library(2).gameDataClass(1, 2).i32(0).raw({0, 0, 0, 0, 0, 0, 0, 0}).ref(3).i32(0).f32(0).f32(0).null();
    // Unlike a list of parts, where a null slot is an empty entry, the mission array must hold a
    // record in every slot. Having no mission array at all is still allowed.
    b.missionArray(3, 1, 2).null().end();
    out.push_back({"null mission", b.v, "GameData.missions has an empty entry"});
  }
  {
    Bytes b;
    b.header().library(2).gameDataClass(1, 2).i32(0).raw({0, 0, 0, 0, 0, 0, 0, 0}).null().i32(0).f32(0).f32(0).ref(3);
    // Written by hand because boolArray() cannot state another element type; 8 is the type the int
    // members carry in the class records above.
    b.u8(15).i32(3).i32(1).u8(8).i32(1).end();
    out.push_back({"badges of ints", b.v, "badgesCompletedStatus is not an array of bools"});
  }
  {
    Bytes b;
    b.header().library(2).partClass("TankItem", 1, 2).i32(1).null().null().i32(0).i32(0).end();
    out.push_back({"a part as the root", b.v, "root is a TankItem"});
  }
  {
    Bytes b;
    b.header().listClass().ref(2).i32(1).i32(0).objectArray(2, 1).ref(3).library(4).spaceshipItemClass(3, 4);
    b.i32(1).i32(1).i32(1).i32(1).end();
    out.push_back({"a list entry that is no part", b.v, "the list holds a SpaceshipItem"});
  }
  {
    // The nested class record adds metadata while the entry's own members are still being read.
    Bytes b;
    // Two whole class objects then stand where the body's two strings belong. Both are well
    // formed, so the refusal has to come from the kind of object found, and it names the first of
    // them, object 5.
    b.header().listClass().ref(2).i32(1).i32(0).objectArray(2, 1).ref(3).library(4).partClass("BodyItem", 3, 4).i32(1);
    b.fireItemClass(5, 4).i32(1).null().null().i32(0).i32(0);
    b.rocketItemClass(6, 4).i32(1).null().null().i32(0).i32(0).i32(0);
    b.i32(0).i32(0).end();
    out.push_back({"a part where a string belongs", b.v, "BodyItem.itemName names object 5, a class object, where a string belongs"});
  }
  {
    Bytes b;
    // The class name is not what turns this away, since other list class names are accepted; the
    // member count is, 2 where a list has 3.
    b.header().u8(4).i32(1).str("Dictionary").i32(2).str("_items").str("_count").raw({5, 0, 8}).ref(2).i32(0).end();
    out.push_back({"system class that is not the list", b.v, "has 2 members, expected 3"});
  }
  return out;
}

TEST(ObjectStreamDecode, RejectsDamagedAndUnexpectedStreams) {
  for (const Rejected& c : rejected()) {
    SCOPED_TRACE(c.name);
    const auto decoded = object_stream::decode(c.bytes);
    ASSERT_FALSE(decoded.ok());
    // Checking the reason makes sure the stream reached the fault it was built for and did not
    // fail earlier on something else.
    EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
  }
}

// What the writer puts down is read in one pass straight into the records, to the values and at
// the cost the general reader finds.
TEST(ObjectStreamDecode, TheWritersStreamsAreReadInOnePass) {
  std::vector<Root> graphs = samples::allGraphs();
  graphs.push_back(GameData{});  // no missions and no badges
  // One description is absent and the other is an empty string; the two must stay apart through
  // writing and reading.
  graphs.push_back(samples::progress({{false, std::nullopt, 0, 0, 0}, {true, "", -1, 2, 3}}, 0));
  graphs.push_back(ItemList{});
  // Empty entries, a run of them longer than 255 and spare storage.
  graphs.push_back(ItemList{{std::nullopt, TankItem{1, {}, {}, 0, 0}, std::nullopt}, 300, 9});
  ItemList gap{{BodyItem{1, "a", "b", 2, 3}}, 600, 1};
  // Slot 0 holds the body and slots 1 to 399 are empty, then the fire part lands in slot 400. That
  // is a run of 399 empty entries in the middle, and 199 spare slots after the last entry up to
  // the capacity of 600.
  gap.items.resize(400);
  gap.items.push_back(FireItem{2, "Red", "#FF0000FF", 4, 5});
  graphs.push_back(gap);
  for (const Root& root : graphs) {
    // The index is the distance from the start of the vector, which holds only because root is a
    // reference into graphs and not a copy.
    SCOPED_TRACE(std::string(object_stream::rootClassName(root)) + " " + std::to_string(&root - graphs.data()));
    const auto bytes = object_stream::encode(root);
    // Asks for the one-pass reader by name, so a stream it would leave to the general reader shows
    // up here as a failure.
    const auto written = object_stream::decode(bytes, Reader::Written);
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_TRUE(samples::sameRoot(written.root, root));
    const auto general = object_stream::decode(bytes, Reader::General);
    ASSERT_TRUE(general.ok()) << general.error;
    EXPECT_TRUE(samples::sameRoot(written.root, general.root));
    // The costs must match too, or the same stream could be judged differently depending on which
    // reader took it.
    EXPECT_EQ(written.cost, general.cost);
  }
}

// Earlier writers' styles, damaged streams and every truncation of the writer's own: the one-pass
// reader reads them as the general reader does or leaves them to it, and decode() answers as the
// general reader answers.
TEST(ObjectStreamDecode, BothReadersAgree) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> streams;
  for (Accepted& c : acceptedStyles()) streams.emplace_back(c.name, std::move(c.bytes));
  for (Rejected& c : rejected()) streams.emplace_back(c.name, std::move(c.bytes));
  for (const Root& root : samples::allGraphs()) {
    const auto bytes = object_stream::encode(root);
    for (size_t n = 0; n < bytes.size(); ++n)
      streams.emplace_back(std::string(object_stream::rootClassName(root)) + " cut to " + std::to_string(n),
                           std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  for (const auto& [name, bytes] : streams) {
    SCOPED_TRACE(name);
    const auto general = object_stream::decode(bytes, Reader::General);
    const auto any = object_stream::decode(bytes);
    // Compared for every stream, readable or not: an empty error on both sides means both accepted
    // it, and a refusal must carry the same text.
    EXPECT_EQ(any.error, general.error);
    const auto written = object_stream::decode(bytes, Reader::Written);
    for (const auto* read : {&any, &written}) {
      // Roots and costs can be compared only when both reads succeeded. The one-pass reader may
      // decline a stream the general reader takes, so its failure alone is no fault.
      if (!read->ok() || !general.ok()) continue;
      EXPECT_TRUE(samples::sameRoot(read->root, general.root));
      EXPECT_EQ(read->cost, general.cost);
    }
    // The rule in the other direction: nothing may be accepted in one pass that the general reader
    // refuses.
    EXPECT_TRUE(!written.ok() || general.ok()) << "taken in one pass, refused by the general reader: " << general.error;
  }
}

// One decode's objects and ids must not reach the next, whether it succeeded or failed.
TEST(ObjectStreamDecode, NothingOfAnEarlierDecodeIsSeenByTheNext) {
  Bytes tank;
  tank.header().listClass().ref(2).i32(1).i32(1).objectArray(2, 1).ref(3);
  tank.library(4).partClass("TankItem", 3, 4).i32(2).string(5, "Tank 2").null().i32(0).i32(0).end();
  ASSERT_TRUE(object_stream::decode(tank.v).ok());
  // String 5 is only in the stream before.
  Bytes borrows;
  borrows.header().listClass().ref(2).i32(1).i32(1).objectArray(2, 1).ref(3);
  // Same ids and layout as the stream before, except that the string is referred to and never
  // written. If the earlier decode's ids were still there, this would quietly come out as "Tank
  // 2".
  borrows.library(4).partClass("TankItem", 3, 4).i32(2).ref(5).null().i32(0).i32(0).end();
  const auto refused = object_stream::decode(borrows.v);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error.find("to object 5, which is not in the stream"), std::string::npos) << refused.error;

  // The nine bytes cut off are the end record and the entry's last two ints, so the decode fails
  // late, after string 5 and the objects before it have been read.
  ASSERT_FALSE(object_stream::decode(std::span(tank.v).first(tank.v.size() - 9)).ok());
  // The same ids again right after that failure: leftovers from it would make them duplicates.
  const auto again = object_stream::decode(tank.v);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(std::get<TankItem>(*std::get<ItemList>(again.root).items[0]).itemName, "Tank 2");
}

// Far more objects than a stream of its size usually holds: the id table grows and still finds
// the first, a middle and the last of them.
TEST(ObjectStreamDecode, AStreamOfTinyObjectsFindsEveryId) {
  constexpr int kStrings = 20000;
  Bytes b;
  b.header().listClass().ref(2).i32(3).i32(3).objectArray(2, 3).ref(3).ref(4).ref(5);
  // The strings take ids 100 to 20099, clear of the ids 1 to 6 used by the other records, and each
  // holds the letter at k % 26, so a lookup that lands on a neighbour gives the wrong letter.
  for (int k = 0; k < kStrings; ++k) b.string(100 + k, std::string(1, static_cast<char>('a' + k % 26)));
  b.library(6).partClass("TankItem", 3, 6).i32(1).ref(100).null().i32(0).i32(0);
  b.classWithId(4, 3).i32(2).ref(100 + kStrings / 2).null().i32(0).i32(0);
  b.classWithId(5, 3).i32(3).ref(100 + kStrings - 1).null().i32(0).i32(0).end();
  const auto decoded = object_stream::decode(b.v);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const auto& items = std::get<ItemList>(decoded.root).items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(std::get<TankItem>(*items[0]).itemName, "a");
  // The middle string has k = 10000 and 10000 % 26 = 16, so "q" is expected; the last has k =
  // 19999, which leaves 5 and gives "f".
  EXPECT_EQ(std::get<TankItem>(*items[1]).itemName, std::string(1, 'a' + (kStrings / 2) % 26));
  EXPECT_EQ(std::get<TankItem>(*items[2]).itemName, std::string(1, 'a' + (kStrings - 1) % 26));
}

}  // namespace
