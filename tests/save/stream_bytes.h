/*
 * Appends the parts of a stream to one byte vector, and each call returns the same object so that
 * a stream reads as one chain. The record methods are built from a few primitives for bytes,
 * integers, floats and prefixed strings. Class and array methods write only the layout, and the
 * caller appends the values or element records after it. Nothing checks ids, lengths, order or a
 * closing end record, so the caller answers for them and can also build streams that break the
 * rules.
 */
#pragma once
// Builds object streams record by record, so tests state the expected bytes from the format's rules.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "save/object_stream.h"

namespace stream_bytes {

// Record codes as the format numbers them.
enum : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClass = 4,
  kClass = 5,
  kString = 6,
  kGeneralArray = 7,
  kReference = 9,
  kNull = 10,
  kEnd = 11,
  kLibrary = 12,
  kNullRun = 13,
  kLongNullRun = 14,
  kPrimitiveArray = 15,
  kObjectArray = 16,
};

class Bytes {
 public:
  std::vector<uint8_t> v;

  // Keeps the low eight bits, so 256 becomes 0.
  Bytes& u8(int b) {
    v.push_back(static_cast<uint8_t>(b));
    return *this;
  }
  // Low byte first: 1 gives 01 00 00 00 and -1 gives FF FF FF FF. The shifts work on the unsigned
  // value.
  Bytes& i32(int32_t n) {
    const auto u = static_cast<uint32_t>(n);
    for (int k = 0; k < 4; ++k) v.push_back(static_cast<uint8_t>(u >> (8 * k)));
    return *this;
  }
  // The bit pattern goes out as an integer, so 470.0f, which is 0x43EB0000, becomes 00 00 EB 43.
  Bytes& f32(float f) { return i32(std::bit_cast<int32_t>(f)); }
  Bytes& raw(std::initializer_list<int> bytes) {
    for (int b : bytes) u8(b);
    return *this;
  }
  // Length-prefixed UTF-8 (7 bits per prefix byte, low group first).
  Bytes& str(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // The high bit marks that another prefix byte follows. A length of 300 gives AC 02, and the
    // loop runs at least once so that a length of 0 still gets its one byte.
    do {
      const uint8_t low = n & 0x7f;
      n >>= 7;
      u8(n ? low | 0x80 : low);
    } while (n);
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }

  // ---- whole records ----
  Bytes& header(int32_t root = 1) { return u8(kHeader).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& library(int32_t id, std::string_view name = object_stream::kScriptLibraryName) {
    return u8(kLibrary).i32(id).str(name);
  }
  Bytes& string(int32_t id, std::string_view s) { return u8(kString).i32(id).str(s); }
  Bytes& ref(int32_t id) { return u8(kReference).i32(id); }
  Bytes& null() { return u8(kNull); }
  // The count is a single byte, so runs above 255 need longNullRun.
  Bytes& nullRun(int count) { return u8(kNullRun).u8(count); }
  Bytes& longNullRun(int32_t count) { return u8(kLongNullRun).i32(count); }
  // Takes the member layout from the class record whose id is metadataId, so only the values
  // follow.
  Bytes& classWithId(int32_t id, int32_t metadataId) { return u8(kClassWithId).i32(id).i32(metadataId); }
  Bytes& end() { return u8(kEnd); }

  // Class info: id, name, member count and names.
  Bytes& classInfo(int32_t id, std::string_view name, std::initializer_list<std::string_view> members) {
    u8(kClass).i32(id).str(name).i32(static_cast<int32_t>(members.size()));
    for (auto m : members) str(m);
    return *this;
  }

  // The first record of each of the game's classes, with member types as the format lays them out.
  Bytes& gameDataClass(int32_t id, int32_t library) {
    classInfo(id, "GameData",
              {"totalCoin", "discoveredMoon", "discoveredMercur", "discoveredVenus", "discoveredMars",
               "discoveredJupiter", "discoveredSaturn", "discoveredUranus", "discoveredPluton", "missions",
               "missionIndex", "x", "y", "badgesCompletedStatus"});
    // One kind for each of the 14 members, in the order of the names: 4 for missions, 7 for the
    // badges and 0 for the plain values.
    raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 7});
    // Then the details those kinds call for, in the same order: a type byte for a plain value, a
    // class name and library id for missions, and the element type for the badges.
    raw({8, 1, 1, 1, 1, 1, 1, 1, 1}).str("MissionType[]").i32(library).raw({8, 11, 11, 1});
    return i32(library);
  }
  Bytes& missionTypeClass(int32_t id, int32_t library) {
    classInfo(id, "MissionType", {"completed", "description", "bonus", "missionId", "missionSpaceObjectsChildIndex"});
    // Five kinds but four type bytes, because the string member, kind 1, takes no detail.
    return raw({0, 1, 0, 0, 0}).raw({1, 8, 8, 8}).i32(library);
  }
  Bytes& spaceshipItemClass(int32_t id, int32_t library) {
    classInfo(id, "SpaceshipItem", {"bodyID", "fireID", "rocketID", "tankID"});
    return raw({0, 0, 0, 0}).raw({8, 8, 8, 8}).i32(library);
  }
  // BodyItem and TankItem share their members.
  Bytes& partClass(std::string_view name, int32_t id, int32_t library) {
    classInfo(id, name, {"itemID", "itemName", "itemResourceName", "value", "power"});
    return raw({0, 1, 1, 0, 0}).raw({8, 8, 8}).i32(library);
  }
  Bytes& fireItemClass(int32_t id, int32_t library) {
    classInfo(id, "FireItem", {"itemID", "itemName", "itemColorID", "value", "power"});
    return raw({0, 1, 1, 0, 0}).raw({8, 8, 8}).i32(library);
  }
  Bytes& rocketItemClass(int32_t id, int32_t library) {
    classInfo(id, "RocketItem", {"itemID", "itemName", "resourceName", "itemCount", "value", "power"});
    return raw({0, 1, 1, 0, 0, 0}).raw({8, 8, 8, 8}).i32(library);
  }
  // The list: a system class, so no library id.
  Bytes& listClass(int32_t id = 1, std::string_view name = object_stream::kListClassName) {
    u8(kSystemClass).i32(id).str(name).i32(3).str("_items").str("_size").str("_version");
    // The _items array, kind 5, takes no detail, so only _size and _version have a type byte.
    return raw({5, 0, 0}).raw({8, 8});
  }
  // The missions array header: a general single-dimension array of MissionType.
  Bytes& missionArray(int32_t id, int32_t length, int32_t library) {
    return u8(kGeneralArray).i32(id).u8(0).i32(1).i32(length).u8(4).str("MissionType").i32(library);
  }
  Bytes& boolArray(int32_t id, std::initializer_list<int> values) {
    u8(kPrimitiveArray).i32(id).i32(static_cast<int32_t>(values.size())).u8(1);
    return raw(values);
  }
  // Only the header: the caller appends element records, and one null run can fill several slots.
  Bytes& objectArray(int32_t id, int32_t length) { return u8(kObjectArray).i32(id).i32(length); }
};

}  // namespace stream_bytes
