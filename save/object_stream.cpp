#include "save/object_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace object_stream {
namespace {

// ---------------------------------------------------------------------------------------------
// Record codes, member kinds and primitive types of the subset the game writes and reads.

enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kNullRun256 = 13,
  kNullRun = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
};

enum Kind : uint8_t { kPrimitive = 0, kString = 1, kClass = 4, kObjectArray = 5, kPrimitiveArray = 7 };
enum Primitive : uint8_t { kBool = 1, kInt32 = 8, kFloat = 11 };

// Deeper nesting than any of the game's graphs needs; it bounds the reader's recursion.
constexpr int kMaxNesting = 32;
// Null runs let a few bytes stand for a long array, so an array may claim only one slot per byte
// that follows it plus this much spare storage (a list's spare storage never exceeds its entries,
// which take far more than a byte each, plus four).
constexpr int64_t kArraySlack = 4096;

enum class Cls : uint8_t { GameData, MissionType, SpaceshipItem, BodyItem, FireItem, RocketItem, TankItem, List };

struct MemberSpec {
  std::string_view name;
  Kind kind;
  Primitive primitive = kBool;       // for kPrimitive and kPrimitiveArray
  std::string_view className = {};  // for kClass
};

struct ClassSpec {
  Cls cls;
  std::string_view name;
  std::span<const MemberSpec> members;  // declared order
};

constexpr MemberSpec kGameDataMembers[] = {
    {"totalCoin", kPrimitive, kInt32},
    {"discoveredMoon", kPrimitive, kBool},
    {"discoveredMercur", kPrimitive, kBool},
    {"discoveredVenus", kPrimitive, kBool},
    {"discoveredMars", kPrimitive, kBool},
    {"discoveredJupiter", kPrimitive, kBool},
    {"discoveredSaturn", kPrimitive, kBool},
    {"discoveredUranus", kPrimitive, kBool},
    {"discoveredPluton", kPrimitive, kBool},
    {"missions", kClass, kBool, "MissionType[]"},
    {"missionIndex", kPrimitive, kInt32},
    {"x", kPrimitive, kFloat},
    {"y", kPrimitive, kFloat},
    {"badgesCompletedStatus", kPrimitiveArray, kBool},
};
constexpr MemberSpec kMissionTypeMembers[] = {
    {"completed", kPrimitive, kBool},
    {"description", kString},
    {"bonus", kPrimitive, kInt32},
    {"missionId", kPrimitive, kInt32},
    {"missionSpaceObjectsChildIndex", kPrimitive, kInt32},
};
constexpr MemberSpec kSpaceshipItemMembers[] = {
    {"bodyID", kPrimitive, kInt32},
    {"fireID", kPrimitive, kInt32},
    {"rocketID", kPrimitive, kInt32},
    {"tankID", kPrimitive, kInt32},
};
constexpr MemberSpec kBodyItemMembers[] = {
    {"itemID", kPrimitive, kInt32}, {"itemName", kString},          {"itemResourceName", kString},
    {"value", kPrimitive, kInt32},  {"power", kPrimitive, kInt32},
};
constexpr MemberSpec kFireItemMembers[] = {
    {"itemID", kPrimitive, kInt32}, {"itemName", kString},         {"itemColorID", kString},
    {"value", kPrimitive, kInt32},  {"power", kPrimitive, kInt32},
};
constexpr MemberSpec kRocketItemMembers[] = {
    {"itemID", kPrimitive, kInt32},    {"itemName", kString},          {"resourceName", kString},
    {"itemCount", kPrimitive, kInt32}, {"value", kPrimitive, kInt32}, {"power", kPrimitive, kInt32},
};
constexpr MemberSpec kTankItemMembers[] = {
    {"itemID", kPrimitive, kInt32}, {"itemName", kString},          {"itemResourceName", kString},
    {"value", kPrimitive, kInt32},  {"power", kPrimitive, kInt32},
};
constexpr MemberSpec kListMembers[] = {
    {"_items", kObjectArray},
    {"_size", kPrimitive, kInt32},
    {"_version", kPrimitive, kInt32},
};

constexpr ClassSpec kGameData{Cls::GameData, "GameData", kGameDataMembers};
constexpr ClassSpec kMissionType{Cls::MissionType, "MissionType", kMissionTypeMembers};
constexpr ClassSpec kSpaceshipItem{Cls::SpaceshipItem, "SpaceshipItem", kSpaceshipItemMembers};
constexpr ClassSpec kBodyItem{Cls::BodyItem, "BodyItem", kBodyItemMembers};
constexpr ClassSpec kFireItem{Cls::FireItem, "FireItem", kFireItemMembers};
constexpr ClassSpec kRocketItem{Cls::RocketItem, "RocketItem", kRocketItemMembers};
constexpr ClassSpec kTankItem{Cls::TankItem, "TankItem", kTankItemMembers};
constexpr ClassSpec kList{Cls::List, "List", kListMembers};

// The game's own classes, found by the name in their class record.
constexpr const ClassSpec* kScriptClasses[] = {&kGameData, &kMissionType, &kSpaceshipItem, &kBodyItem,
                                               &kFireItem, &kRocketItem,  &kTankItem};

const ClassSpec& specOf(const ItemRecord& record) {
  static constexpr const ClassSpec* kByIndex[] = {&kBodyItem, &kFireItem, &kRocketItem, &kTankItem};
  return *kByIndex[record.index()];
}

// ---------------------------------------------------------------------------------------------
// Writer

class Writer {
 public:
  std::vector<uint8_t> bytes;

  void u8(uint8_t v) { bytes.push_back(v); }
  void i32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(u >> shift));
  }
  void f32(float v) { i32(std::bit_cast<int32_t>(v)); }
  void boolean(bool v) { u8(v ? 1 : 0); }
  void text(std::string_view s) {
    auto length = static_cast<uint32_t>(s.size());
    do {
      const auto low = static_cast<uint8_t>(length & 0x7f);
      length >>= 7;
      u8(length ? (low | 0x80) : low);
    } while (length);
    bytes.insert(bytes.end(), s.begin(), s.end());
  }

  // Ids come from one counter in the order things are first met.
  int32_t takeId() { return nextId_++; }

  void header(int32_t rootId) {
    u8(kHeader);
    i32(rootId);
    i32(-1);
    i32(1);
    i32(0);
  }

  // A class record of one of the game's classes: full metadata the first time, a pointer to it after.
  void scriptClass(const ClassSpec& spec, int32_t objectId) {
    int32_t& metadataId = metadata_[static_cast<size_t>(spec.cls)];
    if (metadataId != 0) {
      u8(kClassWithId);
      i32(objectId);
      i32(metadataId);
      return;
    }
    library();
    u8(kClassWithMembersAndTypes);
    classInfo(spec, objectId);
    i32(libraryId_);
    metadataId = objectId;
  }

  // The list belongs to the platform's core library, which needs no library record.
  void systemClass(const ClassSpec& spec, int32_t objectId) {
    u8(kSystemClassWithMembersAndTypes);
    classInfo(spec, objectId);
  }

  // A string member: a new string record each time, or a null.
  void string(const std::optional<std::string>& s) {
    if (!s) {
      u8(kObjectNull);
      return;
    }
    u8(kObjectString);
    i32(takeId());
    text(*s);
  }

  // A reference to an object written later; its id is given now.
  int32_t reference() {
    const int32_t id = takeId();
    u8(kMemberReference);
    i32(id);
    return id;
  }

  // `count` empty array slots in the shortest form.
  void nulls(size_t count) {
    if (count == 0) return;
    if (count == 1) {
      u8(kObjectNull);
    } else if (count <= 255) {
      u8(kNullRun256);
      u8(static_cast<uint8_t>(count));
    } else {
      u8(kNullRun);
      i32(static_cast<int32_t>(count));
    }
  }

  void library() {
    if (libraryId_ != 0) return;
    libraryId_ = takeId();
    u8(kLibrary);
    i32(libraryId_);
    text(kScriptLibraryName);
  }

  int32_t libraryId() const { return libraryId_; }

 private:
  void classInfo(const ClassSpec& spec, int32_t objectId) {
    i32(objectId);
    text(spec.cls == Cls::List ? kListClassName : spec.name);
    i32(static_cast<int32_t>(spec.members.size()));
    for (const MemberSpec& m : spec.members) text(m.name);
    for (const MemberSpec& m : spec.members) u8(m.kind);
    for (const MemberSpec& m : spec.members) {
      if (m.kind == kPrimitive || m.kind == kPrimitiveArray) {
        u8(m.primitive);
      } else if (m.kind == kClass) {
        text(m.className);
        i32(libraryId_);
      }
    }
  }

  int32_t nextId_ = 1;
  int32_t libraryId_ = 0;
  std::array<int32_t, 8> metadata_{};  // per class: object id of its first record, 0 before it
};

void writeItem(Writer& w, const ItemRecord& record, int32_t id) {
  w.scriptClass(specOf(record), id);
  std::visit(
      [&w](const auto& item) {
        using T = std::decay_t<decltype(item)>;
        w.i32(item.itemID);
        w.string(item.itemName);
        if constexpr (std::is_same_v<T, FireItem>) {
          w.string(item.itemColorID);
        } else if constexpr (std::is_same_v<T, RocketItem>) {
          w.string(item.resourceName);
          w.i32(item.itemCount);
        } else {
          w.string(item.itemResourceName);
        }
        w.i32(item.value);
        w.i32(item.power);
      },
      record);
}

// ---------------------------------------------------------------------------------------------
// Reader

struct Failure {
  std::string reason;
};

[[noreturn]] void fail(std::string reason) { throw Failure{std::move(reason)}; }

std::string at(size_t offset) { return " at byte " + std::to_string(offset); }

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    size_t extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      extra = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (s.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += extra + 1;
  }
  return true;
}

class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t offset() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  void need(size_t n) const {
    if (remaining() < n) fail("stream ends" + at(bytes_.size()) + " before the message end");
  }
  uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  int32_t i32() {
    need(4);
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(bytes_[pos_ + k]) << (8 * k);
    pos_ += 4;
    return static_cast<int32_t>(u);
  }
  float f32() { return std::bit_cast<float>(i32()); }
  std::string text() {
    const size_t start = pos_;
    uint32_t length = 0;
    for (int k = 0;; ++k) {
      const uint8_t b = u8();
      if (k == 4 && (b & 0x80)) fail("length prefix longer than five bytes" + at(start));
      if (k == 4 && (b & 0x78)) fail("length prefix out of range" + at(start));
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * k);
      if (!(b & 0x80)) break;
    }
    if (length > remaining()) fail("string length " + std::to_string(length) + at(start) + " runs past the input");
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (!validUtf8(s)) fail("string" + at(start) + " is not valid UTF-8");
    return s;
  }
  void copy(std::vector<uint8_t>& out, size_t n) {
    need(n);
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// One member or array slot as read; references are resolved once the whole stream is in.
struct Value {
  enum class Tag : uint8_t { Null, Number, Real, Reference, Inline } tag = Tag::Null;
  int32_t number = 0;  // int32 or bool member, or the id a reference names
  float real = 0;
  uint32_t object = 0;  // index of a record nested in place

  static Value of(Tag tag, int32_t number) {
    Value v;
    v.tag = tag;
    v.number = number;
    return v;
  }
  static Value ofReal(float real) {
    Value v;
    v.tag = Tag::Real;
    v.real = real;
    return v;
  }
  static Value nested(uint32_t object) {
    Value v;
    v.tag = Tag::Inline;
    v.object = object;
    return v;
  }
};

struct Object {
  enum class Kind : uint8_t { Class, String, PrimitiveArray, ObjectArray } kind = Kind::Class;
  int32_t id = 0;
  size_t offset = 0;
  const ClassSpec* spec = nullptr;  // Class
  std::vector<Value> values;        // Class: members in declared order; ObjectArray: elements
  std::string text;                 // String
  Primitive primitive = kBool;      // PrimitiveArray
  std::vector<uint8_t> packed;      // PrimitiveArray: the values as stored
};

// Which declared member each member of a class record is, in record order.
struct Metadata {
  const ClassSpec* spec = nullptr;
  std::vector<uint8_t> slots;
};

Object blank(Object::Kind kind, size_t offset) {
  Object o;
  o.kind = kind;
  o.offset = offset;
  return o;
}

const char* kindName(Object::Kind kind) {
  switch (kind) {
    case Object::Kind::Class: return "a class object";
    case Object::Kind::String: return "a string";
    case Object::Kind::PrimitiveArray: return "a primitive array";
    case Object::Kind::ObjectArray: return "an object array";
  }
  return "an object";
}

size_t primitiveSize(Primitive p) { return p == kBool ? 1 : 4; }

class Decoder {
 public:
  explicit Decoder(std::span<const uint8_t> bytes) : in_(bytes) {}

  Root run() {
    readStream();
    checkReferences();
    return buildRoot();
  }

 private:
  // ---- reading ----

  void readStream() {
    if (in_.u8() != kHeader) fail("no stream header: not a save file");
    rootId_ = in_.i32();
    in_.i32();  // header id
    in_.i32();  // major version
    in_.i32();  // minor version
    for (;;) {
      const size_t start = in_.offset();
      const uint8_t code = in_.u8();
      switch (code) {
        case kMessageEnd: return;
        case kLibrary: library(); break;
        case kObjectNull: break;
        case kNullRun256:
        case kNullRun: nullRun(code, start); break;
        default: record(code, start, 0); break;
      }
    }
  }

  void library() {
    const size_t start = in_.offset();
    const int32_t id = in_.i32();
    in_.text();  // any name: earlier installations named the library differently
    if (!libraries_.insert(id).second) fail("duplicate library id " + std::to_string(id) + at(start));
  }

  void requireLibrary(int32_t id, size_t offset) {
    if (!libraries_.contains(id)) fail("library id " + std::to_string(id) + at(offset) + " names no library");
  }

  int32_t nullRun(uint8_t code, size_t start) {
    const int32_t count = code == kNullRun256 ? in_.u8() : in_.i32();
    if (count < 1) fail("null run of " + std::to_string(count) + at(start));
    return count;
  }

  // An object record (top level or nested in a slot); returns its index.
  uint32_t record(uint8_t code, size_t start, int depth) {
    if (depth > kMaxNesting) fail("records nested too deeply" + at(start));
    switch (code) {
      case kClassWithId:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: return classRecord(code, start, depth);
      case kObjectString: {
        Object o = blank(Object::Kind::String, start);
        o.id = in_.i32();
        o.text = in_.text();
        return add(std::move(o));
      }
      case kBinaryArray:
      case kArraySingleObject: return objectArray(code, start, depth);
      case kArraySinglePrimitive: {
        Object o = blank(Object::Kind::PrimitiveArray, start);
        o.id = in_.i32();
        const int32_t length = in_.i32();
        o.primitive = primitiveType(in_.u8(), start);
        if (length < 0) fail("negative array length" + at(start));
        in_.copy(o.packed, static_cast<size_t>(length) * primitiveSize(o.primitive));
        return add(std::move(o));
      }
      case kHeader: fail("second stream header" + at(start));
      case kMemberReference: fail("member reference outside an object" + at(start));
      default: fail("record type " + std::to_string(code) + at(start) + " is not one the game reads");
    }
  }

  Primitive primitiveType(uint8_t type, size_t offset) {
    if (type != kBool && type != kInt32 && type != kFloat)
      fail("primitive type " + std::to_string(type) + at(offset) + " is not one the game reads");
    return static_cast<Primitive>(type);
  }

  uint32_t classRecord(uint8_t code, size_t start, int depth) {
    Object o = blank(Object::Kind::Class, start);
    o.id = in_.i32();
    uint32_t meta;
    if (code == kClassWithId) {
      const int32_t metadataId = in_.i32();
      const auto it = metadataOf_.find(metadataId);
      if (it == metadataOf_.end())
        fail("class record" + at(start) + " borrows the members of object " + std::to_string(metadataId) +
             ", which is no earlier class record");
      meta = it->second;
    } else {
      meta = classMetadata(code == kSystemClassWithMembersAndTypes, start);
    }
    if (!metadataOf_.emplace(o.id, meta).second) fail("duplicate object id " + std::to_string(o.id) + at(start));
    const Metadata& m = metadata_[meta];
    o.spec = m.spec;
    o.values.resize(m.spec->members.size());
    const size_t index = reserve(o.id, start);
    int32_t pendingNulls = 0;
    for (const uint8_t slot : m.slots) {
      const MemberSpec& member = o.spec->members[slot];
      Value& v = o.values[slot];
      if (member.kind == kPrimitive) {
        if (pendingNulls > 0) fail("null run" + at(start) + " covers the primitive member " + std::string(member.name));
        if (member.primitive == kFloat) {
          v = Value::ofReal(in_.f32());
        } else {
          v = Value::of(Value::Tag::Number, member.primitive == kBool ? (in_.u8() != 0) : in_.i32());
        }
      } else if (pendingNulls > 0) {
        --pendingNulls;
      } else {
        pendingNulls = slotValue(v, depth) - 1;
      }
    }
    if (pendingNulls > 0) fail("null run runs past the members of the object" + at(start));
    objects_[index] = std::move(o);
    return static_cast<uint32_t>(index);
  }

  // Reads class info and member types and checks them against the game's classes.
  uint32_t classMetadata(bool system, size_t start) {
    const std::string name = in_.text();
    const ClassSpec* spec = &kList;  // the list's class name differs between platforms: known by its members
    if (!system) {
      const auto it = std::find_if(std::begin(kScriptClasses), std::end(kScriptClasses),
                                   [&](const ClassSpec* c) { return c->name == name; });
      if (it == std::end(kScriptClasses)) fail("unknown class \"" + name + "\"" + at(start));
      spec = *it;
    }
    const std::string shown = system ? "list class \"" + name + "\"" : "class " + name;
    const int32_t count = in_.i32();
    if (count < 0 || static_cast<size_t>(count) != spec->members.size())
      fail(shown + at(start) + " has " + std::to_string(count) + " members, expected " +
           std::to_string(spec->members.size()));
    Metadata meta;
    meta.spec = spec;
    std::vector<bool> seen(spec->members.size());
    for (int32_t k = 0; k < count; ++k) {
      const std::string member = in_.text();
      const auto it = std::find_if(spec->members.begin(), spec->members.end(),
                                   [&](const MemberSpec& m) { return m.name == member; });
      if (it == spec->members.end()) fail(shown + at(start) + " has unknown member \"" + member + "\"");
      const auto slot = static_cast<size_t>(it - spec->members.begin());
      if (seen[slot]) fail(shown + at(start) + " lists member " + member + " twice");
      seen[slot] = true;
      meta.slots.push_back(static_cast<uint8_t>(slot));
    }
    std::vector<uint8_t> kinds;
    for (int32_t k = 0; k < count; ++k) kinds.push_back(in_.u8());
    for (int32_t k = 0; k < count; ++k) {
      const MemberSpec& expected = spec->members[meta.slots[static_cast<size_t>(k)]];
      const uint8_t kind = kinds[static_cast<size_t>(k)];
      uint8_t primitive = 0;
      switch (kind) {
        case kPrimitive:
        case kPrimitiveArray: primitive = in_.u8(); break;
        case kClass: {
          in_.text();
          const size_t libraryAt = in_.offset();
          requireLibrary(in_.i32(), libraryAt);
          break;
        }
        case kString:
        case kObjectArray: break;
        default:
          fail(shown + at(start) + ": member " + std::string(expected.name) + " has kind " + std::to_string(kind) +
               ", which the game does not read");
      }
      if (kind != expected.kind || ((kind == kPrimitive || kind == kPrimitiveArray) && primitive != expected.primitive))
        fail(shown + at(start) + ": member " + std::string(expected.name) + " has the wrong type");
    }
    if (!system) {
      const size_t libraryAt = in_.offset();
      requireLibrary(in_.i32(), libraryAt);
    }
    metadata_.push_back(std::move(meta));
    return static_cast<uint32_t>(metadata_.size() - 1);
  }

  uint32_t objectArray(uint8_t code, size_t start, int depth) {
    Object o = blank(Object::Kind::ObjectArray, start);
    o.id = in_.i32();
    int32_t length;
    if (code == kBinaryArray) {
      const uint8_t shape = in_.u8();
      if (shape != 0) fail("array" + at(start) + " is not single-dimensional");
      if (in_.i32() != 1) fail("array" + at(start) + " has a rank other than 1");
      length = in_.i32();
      const uint8_t elementKind = in_.u8();
      switch (elementKind) {
        case kPrimitiveArray: primitiveType(in_.u8(), start); break;
        case kClass: {
          in_.text();
          const size_t libraryAt = in_.offset();
          requireLibrary(in_.i32(), libraryAt);
          break;
        }
        case kString:
        case kObjectArray: break;
        default: fail("array" + at(start) + " has element kind " + std::to_string(elementKind) + ", which the game does not read");
      }
    } else {
      length = in_.i32();
    }
    if (length < 0) fail("negative array length" + at(start));
    if (length > static_cast<int64_t>(in_.remaining()) + kArraySlack)
      fail("array" + at(start) + " claims " + std::to_string(length) + " elements, more than the input holds");
    o.values.resize(static_cast<size_t>(length));
    const size_t index = reserve(o.id, start);
    for (size_t k = 0; k < o.values.size();) {
      const int32_t filled = slotValue(o.values[k], depth);
      if (static_cast<size_t>(filled) > o.values.size() - k) fail("null run runs past the end of the array" + at(start));
      k += static_cast<size_t>(filled);
    }
    objects_[index] = std::move(o);
    return static_cast<uint32_t>(index);
  }

  // The value in an object or string slot; returns how many slots it fills (a null run fills several).
  int32_t slotValue(Value& v, int depth) {
    for (;;) {
      const size_t start = in_.offset();
      const uint8_t code = in_.u8();
      switch (code) {
        case kLibrary: library(); continue;  // a library record may precede the class that needs it
        case kObjectNull: v = {}; return 1;
        case kNullRun256:
        case kNullRun: v = {}; return nullRun(code, start);
        case kMemberReference: v = Value::of(Value::Tag::Reference, in_.i32()); return 1;
        default: v = Value::nested(record(code, start, depth + 1)); return 1;
      }
    }
  }

  // Claims an index for an object before its contents (which may nest more objects) are read.
  size_t reserve(int32_t id, size_t start) {
    if (!ids_.emplace(id, objects_.size()).second) fail("duplicate object id " + std::to_string(id) + at(start));
    objects_.emplace_back();
    return objects_.size() - 1;
  }

  uint32_t add(Object o) {
    const size_t index = reserve(o.id, o.offset);
    objects_[index] = std::move(o);
    return static_cast<uint32_t>(index);
  }

  // ---- resolving ----

  void checkReferences() const {
    for (const Object& o : objects_) {
      for (const Value& v : o.values) {
        if (v.tag == Value::Tag::Reference && !ids_.contains(v.number))
          fail("reference" + at(o.offset) + " to object " + std::to_string(v.number) + ", which is not in the stream");
      }
    }
  }

  // Marks an object as being built so that a reference back to it is caught as a cycle.
  class Visit {
   public:
    Visit(Decoder& d, uint32_t index) : d_(d), index_(index) {
      if (d_.visiting_[index_]) fail("reference cycle through object " + std::to_string(d_.objects_[index_].id));
      d_.visiting_[index_] = true;
    }
    ~Visit() { d_.visiting_[index_] = false; }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

   private:
    Decoder& d_;
    uint32_t index_;
  };

  // The object a non-null slot names; naming an object that is being built is a cycle.
  uint32_t follow(const Value& v) const {
    const auto index = v.tag == Value::Tag::Inline ? v.object : static_cast<uint32_t>(ids_.at(v.number));
    if (visiting_[index]) fail("reference cycle through object " + std::to_string(objects_[index].id));
    return index;
  }

  // `what` and `member` name the slot, e.g. "GameData" and "missions"; joined only for the message.
  const Object& expect(uint32_t index, Object::Kind kind, std::string_view what, std::string_view member = {}) const {
    const Object& o = objects_[index];
    if (o.kind != kind)
      fail(std::string(what) + (member.empty() ? "" : ".") + std::string(member) + " names object " + std::to_string(o.id) + ", " + kindName(o.kind) + ", where " +
           kindName(kind) + " belongs");
    return o;
  }

  // String member `slot` of a class object.
  std::optional<std::string> string(const Object& owner, size_t slot) {
    const Value& v = owner.values[slot];
    if (v.tag == Value::Tag::Null) return std::nullopt;
    return expect(follow(v), Object::Kind::String, owner.spec->name, owner.spec->members[slot].name).text;
  }

  Root buildRoot() {
    visiting_.assign(objects_.size(), false);
    const auto it = ids_.find(rootId_);
    if (it == ids_.end()) {
      if (rootId_ == 0) return NullRoot{};
      fail("root id " + std::to_string(rootId_) + " names no object");
    }
    const auto index = static_cast<uint32_t>(it->second);
    const Object& root = expect(index, Object::Kind::Class, "the root");
    const Visit visit(*this, index);
    switch (root.spec->cls) {
      case Cls::GameData: return gameData(root);
      case Cls::SpaceshipItem: {
        const auto& v = root.values;
        return SpaceshipItem{v[0].number, v[1].number, v[2].number, v[3].number};
      }
      case Cls::List: return list(root);
      default: fail("root is a " + std::string(root.spec->name) + ", not a save file's root");
    }
  }

  GameData gameData(const Object& o) {
    const auto& v = o.values;
    GameData g;
    g.totalCoin = v[0].number;
    bool* flags[] = {&g.discoveredMoon,    &g.discoveredMercur, &g.discoveredVenus,  &g.discoveredMars,
                     &g.discoveredJupiter, &g.discoveredSaturn, &g.discoveredUranus, &g.discoveredPluton};
    for (size_t k = 0; k < 8; ++k) *flags[k] = v[1 + k].number != 0;
    if (v[9].tag != Value::Tag::Null) g.missions = missions(follow(v[9]));
    g.missionIndex = v[10].number;
    g.x = v[11].real;
    g.y = v[12].real;
    if (v[13].tag != Value::Tag::Null) {
      const Object& a = expect(follow(v[13]), Object::Kind::PrimitiveArray, "GameData", "badgesCompletedStatus");
      if (a.primitive != kBool) fail("GameData.badgesCompletedStatus is not an array of bools");
      g.badgesCompletedStatus = std::make_shared<std::vector<bool>>(a.packed.size());
      for (size_t k = 0; k < a.packed.size(); ++k) (*g.badgesCompletedStatus)[k] = a.packed[k] != 0;
    }
    return g;
  }

  std::shared_ptr<std::vector<MissionType>> missions(uint32_t index) {
    const Visit visit(*this, index);
    const Object& a = expect(index, Object::Kind::ObjectArray, "GameData", "missions");
    auto out = std::make_shared<std::vector<MissionType>>();
    out->reserve(a.values.size());
    for (const Value& e : a.values) {
      if (e.tag == Value::Tag::Null) fail("GameData.missions has an empty entry");
      const uint32_t ei = follow(e);
      const Visit inner(*this, ei);
      const Object& m = expect(ei, Object::Kind::Class, "GameData.missions entry");
      if (m.spec->cls != Cls::MissionType) fail("GameData.missions holds a " + std::string(m.spec->name));
      out->push_back(MissionType{m.values[0].number != 0, string(m, 1),
                                 m.values[2].number, m.values[3].number, m.values[4].number});
    }
    return out;
  }

  ItemList list(const Object& o) {
    ItemList l;
    l.size = o.values[1].number;
    l.version = o.values[2].number;
    std::optional<Visit> visit;
    const Object* storage = nullptr;
    if (o.values[0].tag != Value::Tag::Null) {
      const uint32_t index = follow(o.values[0]);
      visit.emplace(*this, index);
      storage = &expect(index, Object::Kind::ObjectArray, "the list's _items");
    }
    const size_t capacity = storage ? storage->values.size() : 0;
    if (l.size < 0 || static_cast<size_t>(l.size) > capacity)
      fail("list _size " + std::to_string(l.size) + " does not fit its storage of " + std::to_string(capacity));
    l.items.resize(capacity);
    for (size_t k = 0; k < static_cast<size_t>(l.size); ++k) {
      const Value& e = storage->values[k];
      if (e.tag == Value::Tag::Null) continue;
      const uint32_t ei = follow(e);
      const Visit inner(*this, ei);
      l.items[k] = itemRecord(expect(ei, Object::Kind::Class, "a list entry"));
    }
    return l;
  }

  ItemRecord itemRecord(const Object& o) {
    const auto& v = o.values;
    switch (o.spec->cls) {
      case Cls::BodyItem: return BodyItem{v[0].number, string(o, 1), string(o, 2), v[3].number, v[4].number};
      case Cls::FireItem: return FireItem{v[0].number, string(o, 1), string(o, 2), v[3].number, v[4].number};
      case Cls::RocketItem:
        return RocketItem{v[0].number, string(o, 1), string(o, 2), v[3].number, v[4].number, v[5].number};
      case Cls::TankItem: return TankItem{v[0].number, string(o, 1), string(o, 2), v[3].number, v[4].number};
      default: fail("the list holds a " + std::string(o.spec->name) + ", which is no part");
    }
  }

  Input in_;
  int32_t rootId_ = 0;
  std::vector<Object> objects_;
  std::unordered_map<int32_t, size_t> ids_;             // object id -> index in objects_
  std::unordered_map<int32_t, uint32_t> metadataOf_;    // object id of a class object -> its metadata
  std::deque<Metadata> metadata_;  // a deque: nested records add metadata while an outer record reads its own
  std::unordered_set<int32_t> libraries_;
  std::vector<bool> visiting_;  // objects on the path being built
};

}  // namespace

// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> encode(const GameData& g) {
  Writer w;
  const int32_t rootId = w.takeId();
  w.header(rootId);
  w.scriptClass(kGameData, rootId);
  w.i32(g.totalCoin);
  for (const bool flag : {g.discoveredMoon, g.discoveredMercur, g.discoveredVenus, g.discoveredMars,
                          g.discoveredJupiter, g.discoveredSaturn, g.discoveredUranus, g.discoveredPluton})
    w.boolean(flag);
  int32_t missionsId = 0;
  if (g.missions) {
    missionsId = w.reference();
  } else {
    w.u8(kObjectNull);
  }
  w.i32(g.missionIndex);
  w.f32(g.x);
  w.f32(g.y);
  int32_t badgesId = 0;
  if (g.badgesCompletedStatus) {
    badgesId = w.reference();
  } else {
    w.u8(kObjectNull);
  }
  if (g.missions) {
    w.u8(kBinaryArray);
    w.i32(missionsId);
    w.u8(0);  // single-dimensional
    w.i32(1);
    w.i32(static_cast<int32_t>(g.missions->size()));
    w.u8(kClass);
    w.text(kMissionType.name);
    w.i32(w.libraryId());
    for (const MissionType& m : *g.missions) {
      // Missions are values nested in the array: they take negated ids.
      w.scriptClass(kMissionType, -w.takeId());
      w.boolean(m.completed);
      w.string(m.description);
      w.i32(m.bonus);
      w.i32(m.missionId);
      w.i32(m.missionSpaceObjectsChildIndex);
    }
  }
  if (g.badgesCompletedStatus) {
    w.u8(kArraySinglePrimitive);
    w.i32(badgesId);
    w.i32(static_cast<int32_t>(g.badgesCompletedStatus->size()));
    w.u8(kBool);
    for (const bool earned : *g.badgesCompletedStatus) w.boolean(earned);
  }
  w.u8(kMessageEnd);
  return std::move(w.bytes);
}

std::vector<uint8_t> encode(const SpaceshipItem& s) {
  Writer w;
  const int32_t rootId = w.takeId();
  w.header(rootId);
  w.scriptClass(kSpaceshipItem, rootId);
  w.i32(s.bodyID);
  w.i32(s.fireID);
  w.i32(s.rocketID);
  w.i32(s.tankID);
  w.u8(kMessageEnd);
  return std::move(w.bytes);
}

std::vector<uint8_t> encode(const ItemList& list) {
  Writer w;
  const int32_t rootId = w.takeId();
  w.header(rootId);
  w.systemClass(kList, rootId);
  const std::span<const std::optional<ItemRecord>> entries = list.entries();
  const int32_t storageId = w.reference();
  w.i32(static_cast<int32_t>(entries.size()));
  w.i32(list.version);
  w.u8(kArraySingleObject);
  w.i32(storageId);
  w.i32(static_cast<int32_t>(list.items.size()));
  std::vector<std::pair<const ItemRecord*, int32_t>> queued;
  size_t nulls = 0;
  for (const auto& entry : entries) {
    if (!entry) {
      ++nulls;
      continue;
    }
    w.nulls(nulls);
    nulls = 0;
    queued.emplace_back(&*entry, w.reference());
  }
  w.nulls(nulls + (list.items.size() - entries.size()));
  for (const auto& [record, id] : queued) writeItem(w, *record, id);
  w.u8(kMessageEnd);
  return std::move(w.bytes);
}

std::vector<uint8_t> encode(const Root& root) {
  return std::visit(
      [](const auto& r) -> std::vector<uint8_t> {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, NullRoot>) {
          Writer w;
          w.header(0);
          w.u8(kObjectNull);
          w.u8(kMessageEnd);
          return std::move(w.bytes);
        } else {
          return encode(r);
        }
      },
      root);
}

DecodeResult decode(std::span<const uint8_t> bytes) {
  try {
    return {Decoder(bytes).run(), {}};
  } catch (const Failure& f) {
    return {NullRoot{}, f.reason};
  } catch (const std::bad_alloc&) {
    return {NullRoot{}, "out of memory while decoding"};
  } catch (const std::exception& e) {
    return {NullRoot{}, std::string("decoding failed: ") + e.what()};
  }
}

std::string_view rootClassName(const Root& root) {
  static constexpr std::string_view kNames[] = {"null", "GameData", "SpaceshipItem", "List"};
  return kNames[root.index()];
}

}  // namespace object_stream
