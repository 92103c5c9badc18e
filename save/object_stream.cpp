#include "save/object_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>

#include "save/record_fields.h"

namespace object_stream {
namespace {

using record_fields::Record;

// ---------------------------------------------------------------------------------------------
// Record codes, member kinds and primitive types of the subset the game writes and reads.

enum RecordCode : uint8_t {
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

// The work one decode may do, in units of one value, one record or one byte of text produced:
// a fixed multiple of the input's size (a real save produces about as much as it holds), never
// more than the hard cap. A null run is one unit however many slots it stands for.
constexpr uint64_t kBudgetPerInputByte = 16;
constexpr uint64_t kBudgetSlack = 4096;
constexpr uint64_t kBudgetCap = uint64_t{1} << 21;

enum class Cls : uint8_t { GameData, MissionType, SpaceshipItem, BodyItem, FireItem, RocketItem, TankItem, List };

struct MemberSpec {
  std::string_view name;
  Kind kind = kPrimitive;
  Primitive primitive = kBool;      // for kPrimitive and kPrimitiveArray
  std::string_view className = {};  // for kClass
};

struct ClassSpec {
  Cls cls;
  std::string_view name;
  std::span<const MemberSpec> members;  // declared order
};

// How a field of each type is stored.
template <class T, class M>
constexpr MemberSpec memberOf(std::string_view name, M T::*) {
  if constexpr (std::is_same_v<M, int32_t>) return {name, kPrimitive, kInt32};
  else if constexpr (std::is_same_v<M, bool>) return {name, kPrimitive, kBool};
  else if constexpr (std::is_same_v<M, float>) return {name, kPrimitive, kFloat};
  else if constexpr (std::is_same_v<M, std::optional<std::string>>) return {name, kString};
  else if constexpr (std::is_same_v<M, std::shared_ptr<std::vector<MissionType>>>)
    return {name, kClass, kBool, "MissionType[]"};
  else return {name, kPrimitiveArray, kBool};
}

// A record class's member specs, made from its field table.
template <class T>
constexpr auto kMembersOf = [] {
  constexpr auto& fields = Record<T>::fields;
  std::array<MemberSpec, fields.size()> out{};
  record_fields::forEachField<T>([&](size_t k, auto field) { out[k] = memberOf(fields[k].name, field); });
  return out;
}();

template <class T>
constexpr Cls clsOf() {
  if constexpr (std::is_same_v<T, GameData>) return Cls::GameData;
  else if constexpr (std::is_same_v<T, MissionType>) return Cls::MissionType;
  else if constexpr (std::is_same_v<T, SpaceshipItem>) return Cls::SpaceshipItem;
  else if constexpr (std::is_same_v<T, BodyItem>) return Cls::BodyItem;
  else if constexpr (std::is_same_v<T, FireItem>) return Cls::FireItem;
  else if constexpr (std::is_same_v<T, RocketItem>) return Cls::RocketItem;
  else return Cls::TankItem;
}

template <class T>
constexpr ClassSpec kSpecOf{clsOf<T>(), Record<T>::name, kMembersOf<T>};

// The platform's generic list is no record of ours: its three members are the list's own.
constexpr MemberSpec kListMembers[] = {
    {"_items", kObjectArray},
    {"_size", kPrimitive, kInt32},
    {"_version", kPrimitive, kInt32},
};
constexpr ClassSpec kList{Cls::List, "List", kListMembers};

// The game's own classes, found by the name in their class record.
constexpr const ClassSpec* kScriptClasses[] = {&kSpecOf<GameData>, &kSpecOf<MissionType>, &kSpecOf<SpaceshipItem>,
                                               &kSpecOf<BodyItem>, &kSpecOf<FireItem>,    &kSpecOf<RocketItem>,
                                               &kSpecOf<TankItem>};

// ---------------------------------------------------------------------------------------------
// Writer

// Little-endian order of a 32-bit value, as the format stores it.
constexpr uint32_t littleEndian(uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return v;
  else return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

// Something whose record is written later, once the records before it are done.
using Deferred = std::variant<const std::vector<MissionType>*, const std::vector<bool>*, const ItemList*, const ItemRecord*>;

class Writer {
 public:
  // `expected` is a guess at the stream's size: storage for that much is reserved up front.
  // `deferred` how many records are written by reference (the list's entries and storage).
  explicit Writer(size_t expected, size_t deferred = 2)
      : bytes_(std::max<size_t>(expected, 64)), cursor_(bytes_.data()), end_(bytes_.data() + bytes_.size()) {
    later_.reserve(deferred);
  }

  void u8(uint8_t v) { *room(1) = v; }
  void i32(int32_t v) {
    const uint32_t le = littleEndian(static_cast<uint32_t>(v));
    std::memcpy(room(4), &le, 4);
  }
  void f32(float v) { i32(std::bit_cast<int32_t>(v)); }
  void boolean(bool v) { u8(v ? 1 : 0); }
  // A record code followed by a 32-bit value: how most records begin.
  void codeAnd(uint8_t code, int32_t v) {
    const uint32_t le = littleEndian(static_cast<uint32_t>(v));
    uint8_t* p = room(5);
    p[0] = code;
    std::memcpy(p + 1, &le, 4);
  }
  void text(std::string_view s) { text(room(5 + s.size()), s); }

  // Ids come from one counter in the order things are first met.
  int32_t takeId() { return nextId_++; }

  void header(int32_t rootId) {
    codeAnd(kHeader, rootId);
    i32(-1);
    i32(1);
    i32(0);
  }

  // A record of class T with its members: full metadata the first time, a pointer to it after.
  template <class T>
  void record(const T& value, int32_t objectId) {
    scriptClass(kSpecOf<T>, objectId);
    record_fields::forEachField<T>([&](size_t, auto field) { member(value.*field); });
  }

  // The list belongs to the platform's core library, which needs no library record.
  void systemClass(const ClassSpec& spec, int32_t objectId) {
    u8(kSystemClassWithMembersAndTypes);
    classInfo(spec, objectId);
  }

  // A reference to an object whose record is put down once the records before it are done
  // (breadth first, in the order of first reference); its id is given now.
  void reference(Deferred what) {
    const int32_t id = takeId();
    codeAnd(kMemberReference, id);
    later_.push_back({what, id});
  }

  // Writes the objects referred to so far, and those they refer to, then the message end.
  std::vector<uint8_t> finish() {
    for (size_t next = 0; next < later_.size(); ++next) {
      const auto [what, id] = later_[next];  // a copy: writing it may defer more
      std::visit([&, id = id](const auto* object) { write(*object, id); }, what);
    }
    u8(kMessageEnd);
    bytes_.resize(static_cast<size_t>(cursor_ - bytes_.data()));
    return std::move(bytes_);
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
      codeAnd(kNullRun, static_cast<int32_t>(count));
    }
  }

 private:
  // Writes `s` with its length prefix at `p`, the end of the stream, where room() reserved the
  // longest prefix (five bytes) and the text; gives back what a shorter prefix left over.
  void text(uint8_t* p, std::string_view s) {
    auto length = static_cast<uint32_t>(s.size());
    size_t n = 0;
    do {
      const auto low = static_cast<uint8_t>(length & 0x7f);
      length >>= 7;
      p[n++] = length ? (low | 0x80) : low;
    } while (length);
    if (!s.empty()) std::memcpy(p + n, s.data(), s.size());
    cursor_ -= 5 - n;
  }

  // `n` bytes of storage at the end of the stream, grown by doubling when the guess was short.
  uint8_t* room(size_t n) {
    if (n > static_cast<size_t>(end_ - cursor_)) [[unlikely]]
      grow(n);
    uint8_t* p = cursor_;
    cursor_ += n;
    return p;
  }
  [[gnu::noinline]] void grow(size_t n) {
    const size_t used = static_cast<size_t>(cursor_ - bytes_.data());
    bytes_.resize(std::max(bytes_.size() * 2, used + n));
    cursor_ = bytes_.data() + used;
    end_ = bytes_.data() + bytes_.size();
  }

  void member(int32_t v) { i32(v); }
  void member(bool v) { boolean(v); }
  void member(float v) { f32(v); }
  // A new string record each time, or a null.
  void member(const std::optional<std::string>& s) {
    if (!s) return u8(kObjectNull);
    const uint32_t id = littleEndian(static_cast<uint32_t>(takeId()));
    uint8_t* p = room(10 + s->size());
    p[0] = kObjectString;
    std::memcpy(p + 1, &id, 4);
    text(p + 5, *s);
  }
  void member(const std::shared_ptr<std::vector<MissionType>>& missions) {
    if (!missions) return u8(kObjectNull);
    reference(missions.get());
  }
  void member(const std::shared_ptr<std::vector<bool>>& flags) {
    if (!flags) return u8(kObjectNull);
    reference(flags.get());
  }

  void write(const std::vector<MissionType>& missions, int32_t id) {
    codeAnd(kBinaryArray, id);
    u8(0);  // single-dimensional
    i32(1);
    i32(static_cast<int32_t>(missions.size()));
    u8(kClass);
    text(Record<MissionType>::name);
    i32(libraryId_);
    // Missions are values nested in the array: they take negated ids.
    for (const MissionType& m : missions) record(m, -takeId());
  }
  void write(const std::vector<bool>& flags, int32_t id) {
    codeAnd(kArraySinglePrimitive, id);
    i32(static_cast<int32_t>(flags.size()));
    u8(kBool);
    uint8_t* p = room(flags.size());
    for (const bool flag : flags) *p++ = flag ? 1 : 0;
  }
  // The list's storage: its entries by reference, empty slots as null runs.
  void write(const ItemList& list, int32_t id) {
    const auto length = static_cast<size_t>(std::max(list.capacity, list.size()));
    codeAnd(kArraySingleObject, id);
    i32(static_cast<int32_t>(length));
    size_t nulls = 0;
    for (const auto& entry : list.items) {
      if (!entry) {
        ++nulls;
        continue;
      }
      this->nulls(nulls);
      nulls = 0;
      reference(&*entry);
    }
    this->nulls(nulls + (length - list.items.size()));
  }
  void write(const ItemRecord& entry, int32_t id) {
    std::visit([&](const auto& item) { record(item, id); }, entry);
  }

  void scriptClass(const ClassSpec& spec, int32_t objectId) {
    int32_t& metadataId = metadata_[static_cast<size_t>(spec.cls)];
    if (metadataId != 0) {
      codeAnd(kClassWithId, objectId);
      i32(metadataId);
      return;
    }
    library();
    u8(kClassWithMembersAndTypes);
    classInfo(spec, objectId);
    i32(libraryId_);
    metadataId = objectId;
  }

  void library() {
    if (libraryId_ != 0) return;
    libraryId_ = takeId();
    codeAnd(kLibrary, libraryId_);
    text(kScriptLibraryName);
  }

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

  struct Later {
    Deferred what;
    int32_t id;
  };

  std::vector<uint8_t> bytes_;  // the stream so far, up to cursor_
  uint8_t* cursor_;
  uint8_t* end_;
  int32_t nextId_ = 1;
  int32_t libraryId_ = 0;
  std::array<int32_t, 8> metadata_{};  // per class: object id of its first record, 0 before it
  std::vector<Later> later_;           // deferred records, written in this order
};

// A guess at a stream's size a little above what the game's graphs take, so that the writer
// seldom grows its storage: the class metadata plus so much per record and per byte of text.
constexpr size_t kMetadataGuess = 1024;
constexpr size_t kRecordGuess = 48;

size_t textBytes(const std::optional<std::string>& s) { return s ? s->size() : 0; }

size_t expectedSize(const GameData& g) {
  size_t n = kMetadataGuess + (g.badgesCompletedStatus ? g.badgesCompletedStatus->size() : 0);
  if (g.missions)
    for (const MissionType& m : *g.missions) n += kRecordGuess + textBytes(m.description);
  return n;
}

size_t expectedSize(const ItemList& list) {
  size_t n = kMetadataGuess;
  for (const auto& entry : list.items) {
    n += kRecordGuess;
    if (entry)
      std::visit([&](const auto& item) {
        record_fields::forEachField<std::decay_t<decltype(item)>>([&](size_t, auto field) {
          if constexpr (std::is_same_v<std::decay_t<decltype(item.*field)>, std::optional<std::string>>) n += textBytes(item.*field);
        });
      }, *entry);
  }
  return n;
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
  // A length-prefixed string, checked, as a view into the input: a string referred to many times
  // is held once.
  std::string_view text() {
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
    const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (!validUtf8(s)) fail("string" + at(start) + " is not valid UTF-8");
    return s;
  }
  std::span<const uint8_t> take(size_t n) {
    need(n);
    const auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// The decode's allowance of work (see kBudgetPerInputByte); a file that needs more is damaged.
class Budget {
 public:
  explicit Budget(size_t inputSize)
      : left_(std::min<uint64_t>(kBudgetCap, uint64_t{inputSize} * kBudgetPerInputByte + kBudgetSlack)) {}
  void spend(uint64_t units) {
    if (units > left_) fail("the stream asks for more values than a save file of its size holds");
    left_ -= units;
  }

 private:
  uint64_t left_;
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
  Primitive primitive = kBool;  // PrimitiveArray
  int32_t id = 0;
  uint32_t length = 0;  // arrays: the number of slots
  size_t offset = 0;
  const ClassSpec* spec = nullptr;                   // Class
  std::vector<Value> values;                         // Class: members in declared order
  std::vector<std::pair<uint32_t, Value>> elements;  // ObjectArray: the filled slots, in order
  std::string_view text;                             // String, in the input
  std::span<const uint8_t> packed;                   // PrimitiveArray: the values as stored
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
  explicit Decoder(std::span<const uint8_t> bytes) : in_(bytes), budget_(bytes.size()) {}

  Root run() {
    readStream();
    indexIds();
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
      budget_.spend(1);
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
        o.length = static_cast<uint32_t>(length);
        o.packed = in_.take(size_t{o.length} * primitiveSize(o.primitive));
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
    budget_.spend(m.spec->members.size());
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
    const std::string name(in_.text());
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
    budget_.spend(static_cast<uint64_t>(count));
    Metadata meta;
    meta.spec = spec;
    std::vector<bool> seen(spec->members.size());
    for (int32_t k = 0; k < count; ++k) {
      const std::string_view member = in_.text();
      const auto it = std::find_if(spec->members.begin(), spec->members.end(),
                                   [&](const MemberSpec& m) { return m.name == member; });
      if (it == spec->members.end()) fail(shown + at(start) + " has unknown member \"" + std::string(member) + "\"");
      const auto slot = static_cast<size_t>(it - spec->members.begin());
      if (seen[slot]) fail(shown + at(start) + " lists member " + std::string(member) + " twice");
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
    o.length = static_cast<uint32_t>(length);
    const size_t index = reserve(o.id, start);
    // Only filled slots are kept: a null run stands for its slots without spelling them out.
    for (uint32_t k = 0; k < o.length;) {
      Value v;
      const auto filled = static_cast<uint32_t>(slotValue(v, depth));
      if (filled > o.length - k) fail("null run runs past the end of the array" + at(start));
      if (v.tag != Value::Tag::Null) o.elements.emplace_back(k, v);
      k += filled;
    }
    objects_[index] = std::move(o);
    return static_cast<uint32_t>(index);
  }

  // The value in an object or string slot; returns how many slots it fills (a null run fills several).
  int32_t slotValue(Value& v, int depth) {
    for (;;) {
      const size_t start = in_.offset();
      const uint8_t code = in_.u8();
      budget_.spend(1);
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
    ids_.push_back({id, static_cast<uint32_t>(objects_.size())});
    objects_.emplace_back();
    objects_.back().offset = start;
    return objects_.size() - 1;
  }

  uint32_t add(Object o) {
    const size_t index = reserve(o.id, o.offset);
    objects_[index] = std::move(o);
    return static_cast<uint32_t>(index);
  }

  // ---- resolving ----

  // Ids sorted once the stream is in: every lookup is a binary search, whatever ids a file picks.
  void indexIds() {
    std::sort(ids_.begin(), ids_.end());
    const auto twice = std::adjacent_find(ids_.begin(), ids_.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twice != ids_.end())
      fail("duplicate object id " + std::to_string(twice->first) + at(objects_[std::max(twice->second, (twice + 1)->second)].offset));
  }

  std::optional<uint32_t> find(int32_t id) const {
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), std::pair<int32_t, uint32_t>{id, 0});
    if (it == ids_.end() || it->first != id) return std::nullopt;
    return it->second;
  }

  void checkReference(const Object& o, const Value& v) const {
    if (v.tag == Value::Tag::Reference && !find(v.number))
      fail("reference" + at(o.offset) + " to object " + std::to_string(v.number) + ", which is not in the stream");
  }

  void checkReferences() const {
    for (const Object& o : objects_) {
      for (const Value& v : o.values) checkReference(o, v);
      for (const auto& [slot, v] : o.elements) checkReference(o, v);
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
    const auto index = v.tag == Value::Tag::Inline ? v.object : *find(v.number);
    if (visiting_[index]) fail("reference cycle through object " + std::to_string(objects_[index].id));
    return index;
  }

  // `what` and `member` name the slot, e.g. "GameData" and "missions"; joined only for the message.
  const Object& expect(uint32_t index, Object::Kind kind, std::string_view what, std::string_view member = {}) const {
    const Object& o = objects_[index];
    if (o.kind != kind)
      fail(std::string(what) + (member.empty() ? "" : ".") + std::string(member) + " names object " +
           std::to_string(o.id) + ", " + kindName(o.kind) + ", where " + kindName(kind) + " belongs");
    return o;
  }

  // ---- building: each field of a record from the member of the same place in its table ----

  template <class T>
  T build(const Object& o) {
    budget_.spend(1);
    T out{};
    record_fields::forEachField<T>([&](size_t k, auto field) { assign(out.*field, o, k); });
    return out;
  }

  void assign(int32_t& to, const Object& o, size_t k) { to = o.values[k].number; }
  void assign(bool& to, const Object& o, size_t k) { to = o.values[k].number != 0; }
  void assign(float& to, const Object& o, size_t k) { to = o.values[k].real; }

  void assign(std::optional<std::string>& to, const Object& o, size_t k) {
    const Value& v = o.values[k];
    if (v.tag == Value::Tag::Null) return to.reset();
    const std::string_view text = expect(follow(v), Object::Kind::String, o.spec->name, o.spec->members[k].name).text;
    budget_.spend(text.size());  // every copy of a shared string is made, so each one counts
    to.emplace(text);
  }

  void assign(std::shared_ptr<std::vector<bool>>& to, const Object& o, size_t k) {
    const Value& v = o.values[k];
    if (v.tag == Value::Tag::Null) return to.reset();
    const std::string_view where = o.spec->members[k].name;
    const Object& a = expect(follow(v), Object::Kind::PrimitiveArray, o.spec->name, where);
    if (a.primitive != kBool) fail(std::string(o.spec->name) + "." + std::string(where) + " is not an array of bools");
    budget_.spend(a.packed.size());
    to = std::make_shared<std::vector<bool>>(a.packed.size());
    for (size_t n = 0; n < a.packed.size(); ++n) (*to)[n] = a.packed[n] != 0;
  }

  void assign(std::shared_ptr<std::vector<MissionType>>& to, const Object& o, size_t k) {
    const Value& v = o.values[k];
    if (v.tag == Value::Tag::Null) return to.reset();
    const uint32_t index = follow(v);
    const Visit visit(*this, index);
    const std::string where = std::string(o.spec->name) + "." + std::string(o.spec->members[k].name);
    const Object& a = expect(index, Object::Kind::ObjectArray, o.spec->name, o.spec->members[k].name);
    if (a.elements.size() != a.length) fail(where + " has an empty entry");
    budget_.spend(a.length);
    to = std::make_shared<std::vector<MissionType>>();
    to->reserve(a.length);
    for (const auto& [slot, e] : a.elements) {
      const uint32_t ei = follow(e);
      const Visit inner(*this, ei);
      const Object& m = expect(ei, Object::Kind::Class, where + " entry");
      if (m.spec->cls != Cls::MissionType) fail(where + " holds a " + std::string(m.spec->name));
      to->push_back(build<MissionType>(m));
    }
  }

  Root buildRoot() {
    visiting_.assign(objects_.size(), false);
    const auto found = find(rootId_);
    if (!found) {
      if (rootId_ == 0) return NullRoot{};
      fail("root id " + std::to_string(rootId_) + " names no object");
    }
    const Object& root = expect(*found, Object::Kind::Class, "the root");
    const Visit visit(*this, *found);
    switch (root.spec->cls) {
      case Cls::GameData: return build<GameData>(root);
      case Cls::SpaceshipItem: return build<SpaceshipItem>(root);
      case Cls::List: return list(root);
      default: fail("root is a " + std::string(root.spec->name) + ", not a save file's root");
    }
  }

  ItemList list(const Object& o) {
    ItemList l;
    const int32_t size = o.values[1].number;
    l.version = o.values[2].number;
    std::optional<Visit> visit;
    const Object* storage = nullptr;
    if (o.values[0].tag != Value::Tag::Null) {
      const uint32_t index = follow(o.values[0]);
      visit.emplace(*this, index);
      storage = &expect(index, Object::Kind::ObjectArray, "the list's _items");
    }
    const uint32_t capacity = storage ? storage->length : 0;
    if (size < 0 || static_cast<uint32_t>(size) > capacity)
      fail("list _size " + std::to_string(size) + " does not fit its storage of " + std::to_string(capacity));
    l.capacity = static_cast<int32_t>(capacity);
    budget_.spend(static_cast<uint64_t>(size));
    l.items.resize(static_cast<size_t>(size));
    if (!storage) return l;
    for (const auto& [slot, e] : storage->elements) {
      if (slot >= static_cast<uint32_t>(size)) break;  // storage past _size is spare, whatever it holds
      const uint32_t ei = follow(e);
      const Visit inner(*this, ei);
      l.items[slot] = itemRecord(expect(ei, Object::Kind::Class, "a list entry"));
    }
    return l;
  }

  ItemRecord itemRecord(const Object& o) {
    switch (o.spec->cls) {
      case Cls::BodyItem: return build<BodyItem>(o);
      case Cls::FireItem: return build<FireItem>(o);
      case Cls::RocketItem: return build<RocketItem>(o);
      case Cls::TankItem: return build<TankItem>(o);
      default: fail("the list holds a " + std::string(o.spec->name) + ", which is no part");
    }
  }

  Input in_;
  Budget budget_;
  int32_t rootId_ = 0;
  std::vector<Object> objects_;
  std::vector<std::pair<int32_t, uint32_t>> ids_;  // (object id, index in objects_), sorted after reading
  std::map<int32_t, uint32_t> metadataOf_;         // object id of a class object -> its metadata
  std::deque<Metadata> metadata_;  // a deque: nested records add metadata while an outer record reads its own
  std::set<int32_t> libraries_;
  std::vector<bool> visiting_;  // objects on the path being built
};

// Field-by-field equality of two records, floats by their bits (a NaN equals itself).
template <class T>
bool sameRecord(const T& a, const T& b) {
  const auto same = [](const auto& x, const auto& y) {
    using M = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<M, float>) return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
    else if constexpr (std::is_same_v<M, std::shared_ptr<std::vector<MissionType>>> ||
                       std::is_same_v<M, std::shared_ptr<std::vector<bool>>>)
      return (!x && !y) || (x && y && *x == *y);
    else return x == y;
  };
  bool all = true;
  record_fields::forEachField<T>([&](size_t, auto field) { all = all && same(a.*field, b.*field); });
  return all;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> encode(const GameData& g) {
  Writer w(expectedSize(g));
  const int32_t rootId = w.takeId();
  w.header(rootId);
  w.record(g, rootId);
  return w.finish();
}

std::vector<uint8_t> encode(const SpaceshipItem& s) {
  Writer w(kMetadataGuess);
  const int32_t rootId = w.takeId();
  w.header(rootId);
  w.record(s, rootId);
  return w.finish();
}

std::vector<uint8_t> encode(const ItemList& list) {
  Writer w(expectedSize(list), list.items.size() + 1);
  const int32_t rootId = w.takeId();
  w.header(rootId);
  w.systemClass(kList, rootId);
  w.reference(&list);
  w.i32(list.size());
  w.i32(list.version);
  return w.finish();
}

std::vector<uint8_t> encode(const Root& root) {
  return std::visit(
      [](const auto& r) -> std::vector<uint8_t> {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, NullRoot>) {
          Writer w(64);
          w.header(0);
          w.u8(kObjectNull);
          return w.finish();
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

bool sameValues(const Root& a, const Root& b) {
  if (a.index() != b.index()) return false;
  if (const auto* g = std::get_if<GameData>(&a)) return sameRecord(*g, std::get<GameData>(b));
  if (const auto* s = std::get_if<SpaceshipItem>(&a)) return *s == std::get<SpaceshipItem>(b);
  if (const auto* l = std::get_if<ItemList>(&a)) return *l == std::get<ItemList>(b);
  return true;  // both null roots
}

std::string_view rootClassName(const Root& root) {
  static constexpr std::string_view kNames[] = {"null", "GameData", "SpaceshipItem", "List"};
  return kNames[root.index()];
}

}  // namespace object_stream
