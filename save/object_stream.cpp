#include "save/object_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <random>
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

// What one decode may cost, in bytes of memory, twice over: once for the working records of the
// stream as it is read, and once for the values built from them, each value charged with what it
// holds and with what writing it and reading that back would take. The second charge depends on
// the values alone, so whatever decodes also decodes once it is written again. The game's own files
// cost a few kilobytes of each.
constexpr uint64_t kBudgetBytes = uint64_t{16} << 20;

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
// In the order of Cls, so that a class's spec is found by its Cls.
static_assert([] {
  for (size_t k = 0; k < std::size(kScriptClasses); ++k)
    if (static_cast<size_t>(kScriptClasses[k]->cls) != k) return false;
  return true;
}());

// ---------------------------------------------------------------------------------------------
// Writer

// Little-endian order of a 32-bit value, as the format stores it.
constexpr uint32_t littleEndian(uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return v;
  else return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

// What the writer puts down in the class record of a class after its object id and its name:
// the members, their types and the library id, with zeros where the library id goes.
struct ClassTemplate {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> libraryPlaces;  // offsets in `bytes`, in order
};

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
    libraryRef();
    metadataId = objectId;
  }

 public:
  // The part of a class record of `spec` that is the same in every stream (see ClassTemplate).
  static ClassTemplate classTemplate(const ClassSpec& spec) {
    ClassTemplate t;
    Writer w(256);
    w.libraryPlaces_ = &t.libraryPlaces;
    w.members(spec);
    if (spec.cls != Cls::List) w.libraryRef();
    t.bytes.assign(w.bytes_.data(), w.cursor_);
    return t;
  }

 private:

  void library() {
    if (libraryId_ != 0) return;
    libraryId_ = takeId();
    codeAnd(kLibrary, libraryId_);
    text(kScriptLibraryName);
  }

  void classInfo(const ClassSpec& spec, int32_t objectId) {
    i32(objectId);
    text(spec.cls == Cls::List ? kListClassName : spec.name);
    members(spec);
  }

  // The library id in a class record; its place is noted when a template is being made.
  void libraryRef() {
    if (libraryPlaces_) libraryPlaces_->push_back(static_cast<uint32_t>(cursor_ - bytes_.data()));
    i32(libraryId_);
  }

  // A class record's member count, names and types.
  void members(const ClassSpec& spec) {
    i32(static_cast<int32_t>(spec.members.size()));
    for (const MemberSpec& m : spec.members) text(m.name);
    for (const MemberSpec& m : spec.members) u8(m.kind);
    for (const MemberSpec& m : spec.members) {
      if (m.kind == kPrimitive || m.kind == kPrimitiveArray) {
        u8(m.primitive);
      } else if (m.kind == kClass) {
        text(m.className);
        libraryRef();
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
  std::vector<uint32_t>* libraryPlaces_ = nullptr;  // where libraryRef() writes, for a template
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

// Where in the stream a fault is, as a message shows it.
struct At {
  size_t offset;
};

void append(std::string& reason, std::string_view text) { reason += text; }
void append(std::string& reason, At at) { reason += " at byte " + std::to_string(at.offset); }
template <std::integral N>
void append(std::string& reason, N number) {
  reason += std::to_string(number);
}

// Refuses the stream with a reason joined from texts, numbers and places. Cold and out of line,
// with nothing built before the call, so that the checks on the reading paths stay small.
template <class... Parts>
[[noreturn, gnu::cold, gnu::noinline]] void fail(const Parts&... parts) {
  std::string reason;
  (append(reason, parts), ...);
  throw Failure{std::move(reason)};
}

// True when every byte of `s` is below 0x80; eight bytes at a time, the last eight (or four)
// overlapping the ones before.
[[gnu::always_inline]] inline bool ascii(std::string_view s) {
  const auto load = [&]<class Word>(Word, size_t at) {
    Word w;
    std::memcpy(&w, s.data() + at, sizeof w);
    return uint64_t{w};
  };
  const size_t n = s.size();
  uint64_t bits = 0;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) bits |= load(uint64_t{}, i);
    bits |= load(uint64_t{}, n - 8);
  } else if (n >= 4) {
    bits = load(uint32_t{}, 0) | load(uint32_t{}, n - 4);
  } else {
    for (size_t i = 0; i < n; ++i) bits |= static_cast<uint8_t>(s[i]);
  }
  return (bits & 0x8080808080808080u) == 0;
}

// The same for text with bytes above 0x7f.
[[gnu::noinline]] bool validUtf8Beyond(std::string_view s) {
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

// True when `s` is well-formed UTF-8; the common case, names and most texts, is plain ASCII.
[[gnu::always_inline]] inline bool validUtf8(std::string_view s) { return ascii(s) || validUtf8Beyond(s); }

// A stream's bytes past 4 GiB cannot be a save file; offsets into one fit 32 bits.
constexpr size_t kLargestStream = UINT32_MAX;

class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes)
      : begin_(bytes.data()), at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  uint32_t offset() const { return static_cast<uint32_t>(at_ - begin_); }
  size_t remaining() const { return static_cast<size_t>(end_ - at_); }
  const uint8_t* data() const { return begin_; }

  [[gnu::always_inline]] void need(size_t n) const {
    if (remaining() < n) [[unlikely]]
      fail("stream ends", At{static_cast<size_t>(end_ - begin_)}, " before the message end");
  }
  [[gnu::always_inline]] uint8_t u8() {
    need(1);
    return *at_++;
  }
  // The next byte, not taken; none past the end.
  int peek() const { return at_ < end_ ? *at_ : -1; }
  [[gnu::always_inline]] int32_t i32() {
    need(4);
    uint32_t u;
    std::memcpy(&u, at_, 4);
    at_ += 4;
    return static_cast<int32_t>(littleEndian(u));
  }
  // A length-prefixed string, checked; gives where its bytes start in the input and how many.
  [[gnu::always_inline]] std::pair<uint32_t, uint32_t> text() {
    const size_t start = offset();
    uint32_t length = u8();
    if (length & 0x80) {
      length &= 0x7f;
      for (int k = 1;; ++k) {
        const uint8_t b = u8();
        if (k == 4 && (b & 0x80)) fail("length prefix longer than five bytes", At{start});
        if (k == 4 && (b & 0x78)) fail("length prefix out of range", At{start});
        length |= static_cast<uint32_t>(b & 0x7f) << (7 * k);
        if (!(b & 0x80)) break;
      }
    }
    if (length > remaining()) fail("string length ", length, At{start}, " runs past the input");
    const uint32_t begin = offset();
    at_ += length;
    if (!validUtf8(view(begin, length))) fail("string", At{start}, " is not valid UTF-8");
    return {begin, length};
  }
  // The same, as a view into the input.
  std::string_view textView() {
    const auto [begin, length] = text();
    return view(begin, length);
  }
  std::string_view view(uint32_t begin, uint32_t length) const {
    return {reinterpret_cast<const char*>(begin_ + begin), length};
  }
  // Skips `n` bytes; gives where they start.
  uint32_t take(size_t n) {
    need(n);
    const uint32_t begin = offset();
    at_ += n;
    return begin;
  }

 private:
  const uint8_t* begin_;
  const uint8_t* at_;
  const uint8_t* end_;
};

// One of the decode's two allowances of memory (see kBudgetBytes); a file that needs more is damaged.
class Budget {
 public:
  explicit Budget(const char* what) : what_(what) {}
  void spend(uint64_t bytes) {
    if (bytes > kBudgetBytes - spent_) [[unlikely]]
      fail(what_, " would take more than the ", kBudgetBytes >> 20, " MB of memory a save file may");
    spent_ += bytes;
  }
  uint64_t spent() const { return spent_; }

 private:
  const char* what_;
  uint64_t spent_ = 0;
};

// One member or array slot as read, eight bytes in one of the decoder's flat arrays.
struct Value {
  enum class Tag : uint8_t { Null, Number, Real, Reference, Object } tag = Tag::Null;
  // Number: the int32 or bool; Real: the float's bits; Reference: the id it names, until references
  // are resolved, when it becomes an Object; Object: the index of the object in the decoder.
  uint32_t bits = 0;

  int32_t number() const { return static_cast<int32_t>(bits); }
  float real() const { return std::bit_cast<float>(bits); }
  static Value of(Tag tag, uint32_t bits) { return {tag, bits}; }
};

// A filled slot of an object array (empty slots are not kept).
struct Element {
  uint32_t slot;
  Value value;
};

struct Object {
  enum class Kind : uint8_t { Class, String, PrimitiveArray, ObjectArray };
  int32_t id = 0;
  uint32_t first = 0;   // Class: its first value; ObjectArray: its first element;
                        // String, PrimitiveArray: where its bytes start in the input
  uint32_t length = 0;  // arrays: slots; String: bytes
  uint32_t extra = 0;   // Class: its metadata; ObjectArray: its number of elements
  Kind kind = Kind::Class;
  Primitive primitive = kBool;  // PrimitiveArray
  bool visiting = false;        // on the path being built, to catch cycles
};

// A reference read, to be resolved once the whole stream is in: the value's place, in values_
// or (with kInElements) in elements_, and where the record holding it starts.
struct Pending {
  static constexpr uint32_t kInElements = uint32_t{1} << 31;
  uint32_t place;
  uint32_t offset;
};

// The most members any of the game's classes has.
constexpr size_t kMostMembers = [] {
  size_t most = std::size(kListMembers);
  for (const ClassSpec* c : kScriptClasses) most = std::max(most, c->members.size());
  return most;
}();

// Which declared member each member of a class record is, in record order.
struct Metadata {
  const ClassSpec* spec = nullptr;
  std::array<uint8_t, kMostMembers> slots{};
};

// The key of the id table's hash, drawn once per process: a file cannot pick ids that share a
// bucket without knowing it.
uint64_t hashKey() {
  static const uint64_t key = [] {
    uint64_t k = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15u;
    try {
      std::random_device device;
      k ^= (uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
      // no entropy source: the clock's reading stands
    }
    return k | 1;  // odd, as multiplicative hashing needs
  }();
  return key;
}

// Object ids to object indices: open addressing under a hash keyed afresh for each process, so
// adding or finding an id takes expected constant time whatever ids a file picks, and nothing
// is ever indexed by an id itself.
struct IdSlot {
  int32_t id = 0;
  uint32_t place = 0;  // 1 + the object's index; 0 for an empty slot, so that clearing is a memset
};

class IdTable {
 public:
  // `slots` is storage lent for the table (see Scratch).
  IdTable(size_t expected, std::vector<IdSlot>& slots) : key_(hashKey()), slots_(slots) {
    rehash(std::bit_ceil(std::max<size_t>(expected * 2, 32)));
  }

  // Adds object `index` under `id`; false when another object has that id.
  [[gnu::always_inline]] bool add(int32_t id, uint32_t index) {
    if (2 * (count_ + 1) > slots_.size()) rehash(slots_.size() * 2);
    for (size_t h = home(id);; h = (h + 1) & mask_) {
      IdSlot& slot = slots_[h];
      if (slot.place == 0) {
        slot = {id, index + 1};
        ++count_;
        return true;
      }
      if (slot.id == id) return false;
    }
  }

  std::optional<uint32_t> find(int32_t id) const {
    for (size_t h = home(id);; h = (h + 1) & mask_) {
      const IdSlot& slot = slots_[h];
      if (slot.place == 0) return std::nullopt;
      if (slot.id == id) return slot.place - 1;
    }
  }

 private:
  size_t home(int32_t id) const {
    uint64_t x = uint64_t{static_cast<uint32_t>(id)} * key_;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9u;
    return static_cast<size_t>(x >> shift_);
  }

  [[gnu::noinline]] void rehash(size_t size) {
    std::vector<IdSlot> old;
    if (count_ > 0) old = slots_;  // only a grown table has ids to move
    slots_.assign(size, IdSlot{});
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
    count_ = 0;
    for (const IdSlot& slot : old)
      if (slot.place != 0) add(slot.id, slot.place - 1);
  }

  uint64_t key_;
  std::vector<IdSlot>& slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  size_t count_ = 0;
};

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

// Initial room for what a stream of a given size holds, from the game's own files: about one
// object per 20 bytes, one value per 12, one filled array slot (or reference) per 64. Only a first
// reservation.
constexpr size_t kBytesPerObject = 20, kBytesPerValue = 12, kBytesPerElement = 64;

// The decoder's working storage. One per thread is kept from one decode to the next, so that
// streams of the usual sizes are read without allocating it again; storage that a large stream
// grew past kKeptScratchBytes is given back afterwards.
struct Scratch {
  std::vector<Object> objects;     // in the order their records begin
  std::vector<Value> values;       // members of class objects, each object's in declared order
  std::vector<Element> elements;   // filled slots of object arrays, each array's together
  std::vector<Element> gathering;  // filled slots of the arrays being read
  std::vector<Pending> pending;    // references not yet resolved
  std::vector<IdSlot> ids;
  std::vector<Metadata> metadata;
  std::vector<uint32_t> slots;     // the list slots the WrittenReader's entries go to

  size_t bytes() const {
    return objects.capacity() * sizeof(Object) + values.capacity() * sizeof(Value) +
           (elements.capacity() + gathering.capacity()) * sizeof(Element) + pending.capacity() * sizeof(Pending) +
           ids.capacity() * sizeof(IdSlot) + metadata.capacity() * sizeof(Metadata) + slots.capacity() * sizeof(uint32_t);
  }
};

constexpr size_t kKeptScratchBytes = size_t{4} << 20;

// The first reservations follow the input's size only this far; beyond it storage grows as charged.
constexpr size_t kReservedInputBytes = size_t{256} << 10;

// What the pieces of a decode cost in memory, charged while the stream is read and, for the values
// built, charged again for their written form (which holds every piece once: no sharing, no padding).
// An object takes its record and up to four slots of the id table (which doubles at half full).
constexpr uint64_t kObjectCost = sizeof(Object) + 4 * sizeof(IdSlot);
// A filled array slot is gathered and then kept.
constexpr uint64_t kElementCost = 2 * sizeof(Element);
constexpr uint64_t kLibraryCost = 64;  // a node of the set of library ids
// A class's metadata, the script library and the root, as a stream the writer makes holds them.
constexpr uint64_t kStreamCost = (std::size(kScriptClasses) + 1) * sizeof(Metadata) + kLibraryCost + sizeof(Root) + 64;
// An array held through a shared pointer: its control block and vector.
constexpr uint64_t kSharedVectorCost = 64;
// The longest a class-with-id record's own bytes (code, ids, one reference or int a member) get.
constexpr uint64_t recordBytes(size_t members) { return 9 + 5 * members; }

// What reading a class record of so many members costs: its object and its values.
constexpr uint64_t classReadCost(size_t members) { return kObjectCost + members * sizeof(Value); }
// What the values built are charged: a record, as the writer puts it down.
constexpr uint64_t recordValueCost(size_t members) { return kObjectCost + members * sizeof(Value) + recordBytes(members); }
// A string: every copy of a shared one is made and written, so each counts its own record, the
// copy, and its bytes once written.
constexpr uint64_t stringValueCost(uint64_t length) { return kObjectCost + 2 * length + 11; }
// An array of flags: the packed vector and, written, a byte each.
constexpr uint64_t flagsValueCost(uint64_t length) {
  return kObjectCost + sizeof(Pending) + kSharedVectorCost + length / 8 + 8 + length + 14;
}
// An array of missions: the array, then each mission's place in the vector and, once written, a
// nested record (the records themselves are charged as records).
constexpr uint64_t missionsValueCost(uint64_t length) {
  return kObjectCost + sizeof(Pending) + kSharedVectorCost + 64 + length * (sizeof(MissionType) + kElementCost);
}
// The list's storage and each entry's place in it (an empty one is written as part of a null run).
constexpr uint64_t listValueCost(uint64_t size) {
  return kObjectCost + sizeof(Pending) + 9 + size * sizeof(std::optional<ItemRecord>);
}
// An entry of the list, written as a reference to it.
constexpr uint64_t kEntryValueCost = kElementCost + sizeof(Pending);

class Decoder {
 public:
  Decoder(std::span<const uint8_t> bytes, Scratch& scratch)
      : in_(bytes),
        reading_("the stream's records"),
        building_("the values it holds"),
        ids_(std::min(bytes.size(), kReservedInputBytes) / kBytesPerObject, scratch.ids),
        objects_(scratch.objects),
        values_(scratch.values),
        elements_(scratch.elements),
        gathering_(scratch.gathering),
        pending_(scratch.pending),
        metadata_(scratch.metadata) {
    objects_.clear();
    elements_.clear();
    gathering_.clear();
    values_.clear();
    pending_.clear();
    metadata_.clear();
    const size_t reserved = std::min(bytes.size(), kReservedInputBytes);
    objects_.reserve(reserved / kBytesPerObject + 4);
    values_.reserve(reserved / kBytesPerValue + 16);
    elements_.reserve(reserved / kBytesPerElement + 4);
    pending_.reserve(reserved / kBytesPerElement + 4);
  }

  Root run() {
    readStream();
    resolveReferences();
    building_.spend(kStreamCost);
    return buildRoot();
  }

  // Bytes charged while reading the stream, and for the values built.
  Cost cost() const { return {reading_.spent(), building_.spent()}; }

 private:
  // ---- reading ----

  void readStream() {
    if (in_.u8() != kHeader) fail("no stream header: not a save file");
    rootId_ = in_.i32();
    in_.i32();  // header id
    in_.i32();  // major version
    in_.i32();  // minor version
    for (;;) {
      const uint32_t start = in_.offset();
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
    const uint32_t start = in_.offset();
    const int32_t id = in_.i32();
    in_.text();  // any name: earlier installations named the library differently
    reading_.spend(kLibraryCost);
    if (!libraries_.insert(id).second) fail("duplicate library id ", id, At{start});
  }

  void requireLibrary(int32_t id, size_t offset) {
    if (!libraries_.contains(id)) fail("library id ", id, At{offset}, " names no library");
  }

  int32_t nullRun(uint8_t code, size_t start) {
    const int32_t count = code == kNullRun256 ? in_.u8() : in_.i32();
    if (count < 1) fail("null run of ", count, At{start});
    return count;
  }

  // An object record (top level or nested in a slot); returns its index.
  uint32_t record(uint8_t code, uint32_t start, int depth) {
    if (depth > kMaxNesting) fail("records nested too deeply", At{start});
    switch (code) {
      case kClassWithId:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: return classRecord(code, start, depth);
      case kObjectString: return stringRecord(start);
      case kBinaryArray:
      case kArraySingleObject: return objectArray(code, start, depth);
      case kArraySinglePrimitive: {
        const int32_t id = in_.i32();
        const int32_t length = in_.i32();
        const Primitive primitive = primitiveType(in_.u8(), start);
        if (length < 0) fail("negative array length", At{start});
        const uint32_t begin = in_.take(size_t{static_cast<uint32_t>(length)} * primitiveSize(primitive));
        const uint32_t index = add(Object::Kind::PrimitiveArray, id, start);
        Object& o = objects_[index];
        o.primitive = primitive;
        o.length = static_cast<uint32_t>(length);
        o.first = begin;
        return index;
      }
      case kHeader: fail("second stream header", At{start});
      case kMemberReference: fail("member reference outside an object", At{start});
      default: fail("record type ", code, At{start}, " is not one the game reads");
    }
  }

  [[gnu::always_inline]] uint32_t stringRecord(uint32_t start) {
    const int32_t id = in_.i32();
    const auto [begin, length] = in_.text();
    const uint32_t index = add(Object::Kind::String, id, start);
    Object& o = objects_[index];
    o.first = begin;
    o.length = length;
    return index;
  }

  Primitive primitiveType(uint8_t type, size_t offset) {
    if (type != kBool && type != kInt32 && type != kFloat)
      fail("primitive type ", type, At{offset}, " is not one the game reads");
    return static_cast<Primitive>(type);
  }

  uint32_t classRecord(uint8_t code, uint32_t start, int depth) {
    const int32_t id = in_.i32();
    uint32_t meta;
    if (code == kClassWithId) {
      const int32_t metadataId = in_.i32();
      const auto earlier = ids_.find(metadataId);
      if (!earlier || objects_[*earlier].kind != Object::Kind::Class)
        fail("class record", At{start}, " borrows the members of object ", metadataId, ", which is no earlier class record");
      meta = objects_[*earlier].extra;
    } else {
      meta = classMetadata(code == kSystemClassWithMembersAndTypes, start);
    }
    const Metadata m = metadata_[meta];  // a copy: nested records may add metadata
    const size_t count = m.spec->members.size();
    reading_.spend(count * sizeof(Value));
    const uint32_t index = add(Object::Kind::Class, id, start);
    const auto first = static_cast<uint32_t>(values_.size());
    values_.resize(first + count);
    objects_[index].extra = meta;
    objects_[index].first = first;
    int32_t pendingNulls = 0;
    for (size_t k = 0; k < count; ++k) {
      const uint8_t slot = m.slots[k];
      const MemberSpec& member = m.spec->members[slot];
      Value v;
      if (member.kind == kPrimitive) {
        if (pendingNulls > 0) fail("null run", At{start}, " covers the primitive member ", member.name);
        if (member.primitive == kBool) {
          v = Value::of(Value::Tag::Number, in_.u8() != 0);
        } else {
          v = Value::of(member.primitive == kFloat ? Value::Tag::Real : Value::Tag::Number, static_cast<uint32_t>(in_.i32()));
        }
      } else if (pendingNulls > 0) {
        --pendingNulls;
      } else if (member.kind == kString && in_.peek() == kObjectString) {
        // The usual string member, its record in place: read here rather than through slotValue.
        const uint32_t at = in_.offset();
        in_.u8();
        v = Value::of(Value::Tag::Object, stringRecord(at));
      } else {
        pendingNulls = slotValue(v, depth) - 1;
      }
      values_[first + slot] = v;  // by index: a nested record may have moved the array
      if (v.tag == Value::Tag::Reference) {
        reading_.spend(sizeof(Pending));
        pending_.push_back({first + slot, start});
      }
    }
    if (pendingNulls > 0) fail("null run runs past the members of the object", At{start});
    return index;
  }

  // Reads class info and member types and checks them against the game's classes.
  uint32_t classMetadata(bool system, uint32_t start) {
    const std::string_view name = in_.textView();
    const ClassSpec* spec = &kList;  // the list's class name differs between platforms: known by its members
    if (!system) {
      const auto it = std::find_if(std::begin(kScriptClasses), std::end(kScriptClasses),
                                   [&](const ClassSpec* c) { return c->name == name; });
      if (it == std::end(kScriptClasses)) fail("unknown class \"", name, "\"", At{start});
      spec = *it;
    }
    // How messages name the class: `shown`, then `name`, then `closing`.
    const std::string_view shown = system ? "list class \"" : "class ", closing = system ? "\"" : "";
    const int32_t count = in_.i32();
    if (count < 0 || static_cast<size_t>(count) != spec->members.size())
      fail(shown, name, closing, At{start}, " has ", count, " members, expected ", spec->members.size());
    reading_.spend(sizeof(Metadata));
    Metadata meta;
    meta.spec = spec;
    std::array<bool, kMostMembers> seen{};
    for (int32_t k = 0; k < count; ++k) {
      const std::string_view member = in_.textView();
      // Writers list the members in declared order; any other order is searched.
      auto it = spec->members.begin() + k;
      if (it->name != member)
        it = std::find_if(spec->members.begin(), spec->members.end(), [&](const MemberSpec& m) { return m.name == member; });
      if (it == spec->members.end()) fail(shown, name, closing, At{start}, " has unknown member \"", member, "\"");
      const auto slot = static_cast<size_t>(it - spec->members.begin());
      if (seen[slot]) fail(shown, name, closing, At{start}, " lists member ", member, " twice");
      seen[slot] = true;
      meta.slots[static_cast<size_t>(k)] = static_cast<uint8_t>(slot);
    }
    std::array<uint8_t, kMostMembers> kinds{};
    for (int32_t k = 0; k < count; ++k) kinds[static_cast<size_t>(k)] = in_.u8();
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
          fail(shown, name, closing, At{start}, ": member ", expected.name, " has kind ", kind, ", which the game does not read");
      }
      if (kind != expected.kind || ((kind == kPrimitive || kind == kPrimitiveArray) && primitive != expected.primitive))
        fail(shown, name, closing, At{start}, ": member ", expected.name, " has the wrong type");
    }
    if (!system) {
      const size_t libraryAt = in_.offset();
      requireLibrary(in_.i32(), libraryAt);
    }
    metadata_.push_back(meta);
    return static_cast<uint32_t>(metadata_.size() - 1);
  }

  uint32_t objectArray(uint8_t code, uint32_t start, int depth) {
    const int32_t id = in_.i32();
    int32_t length;
    if (code == kBinaryArray) {
      const uint8_t shape = in_.u8();
      if (shape != 0) fail("array", At{start}, " is not single-dimensional");
      if (in_.i32() != 1) fail("array", At{start}, " has a rank other than 1");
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
        default: fail("array", At{start}, " has element kind ", elementKind, ", which the game does not read");
      }
    } else {
      length = in_.i32();
    }
    if (length < 0) fail("negative array length", At{start});
    const uint32_t index = add(Object::Kind::ObjectArray, id, start);
    objects_[index].length = static_cast<uint32_t>(length);
    // Only filled slots are kept: a null run stands for its slots without spelling them out. They
    // gather on a stack, since a slot's nested array gathers its own meanwhile.
    const size_t base = gathering_.size();
    for (uint32_t k = 0; k < static_cast<uint32_t>(length);) {
      Value v;
      const auto filled = static_cast<uint32_t>(slotValue(v, depth));
      if (filled > static_cast<uint32_t>(length) - k) fail("null run runs past the end of the array", At{start});
      if (v.tag != Value::Tag::Null) {
        reading_.spend(kElementCost + (v.tag == Value::Tag::Reference ? sizeof(Pending) : 0));
        gathering_.push_back({k, v});
      }
      k += filled;
    }
    Object& o = objects_[index];
    o.first = static_cast<uint32_t>(elements_.size());
    o.extra = static_cast<uint32_t>(gathering_.size() - base);
    for (size_t e = base; e < gathering_.size(); ++e)
      if (gathering_[e].value.tag == Value::Tag::Reference)
        pending_.push_back({static_cast<uint32_t>(elements_.size() + (e - base)) | Pending::kInElements, start});
    elements_.insert(elements_.end(), gathering_.begin() + static_cast<ptrdiff_t>(base), gathering_.end());
    gathering_.resize(base);
    return index;
  }

  // The value in an object or string slot; returns how many slots it fills (a null run fills several).
  int32_t slotValue(Value& v, int depth) {
    for (;;) {
      const uint32_t start = in_.offset();
      const uint8_t code = in_.u8();
      switch (code) {
        case kLibrary: library(); continue;  // a library record may precede the class that needs it
        case kObjectNull: v = {}; return 1;
        case kNullRun256:
        case kNullRun: v = {}; return nullRun(code, start);
        case kMemberReference: v = Value::of(Value::Tag::Reference, static_cast<uint32_t>(in_.i32())); return 1;
        default: v = Value::of(Value::Tag::Object, record(code, start, depth + 1)); return 1;
      }
    }
  }

  // Claims an index for an object before its contents (which may nest more objects) are read.
  [[gnu::always_inline]] uint32_t add(Object::Kind kind, int32_t id, uint32_t start) {
    const auto index = static_cast<uint32_t>(objects_.size());
    reading_.spend(kObjectCost);
    if (!ids_.add(id, index)) fail("duplicate object id ", id, At{start});
    Object& o = objects_.emplace_back();
    o.kind = kind;
    o.id = id;
    return index;
  }

  // ---- resolving ----

  // Every reference becomes the index of the object it names, so building follows indices only.
  void resolveReferences() {
    for (const Pending& p : pending_) {
      Value& v = p.place & Pending::kInElements ? elements_[p.place & ~Pending::kInElements].value : values_[p.place];
      const auto index = ids_.find(v.number());
      if (!index) fail("reference", At{p.offset}, " to object ", v.number(), ", which is not in the stream");
      v = Value::of(Value::Tag::Object, *index);
    }
  }

  // Marks an object as being built so that a reference back to it is caught as a cycle.
  class Visit {
   public:
    Visit(Decoder& d, uint32_t index) : o_(d.objects_[index]) {
      if (o_.visiting) fail("reference cycle through object ", o_.id);
      o_.visiting = true;
    }
    ~Visit() { o_.visiting = false; }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

   private:
    Object& o_;
  };

  // The object a non-null slot names; naming an object that is being built is a cycle.
  uint32_t follow(const Value& v) const {
    const uint32_t index = v.bits;
    if (objects_[index].visiting) fail("reference cycle through object ", objects_[index].id);
    return index;
  }

  // `what`, `member` and `suffix` name the slot, e.g. "GameData", "missions" and " entry"; joined
  // only for the message.
  const Object& expect(uint32_t index, Object::Kind kind, std::string_view what, std::string_view member = {},
                       std::string_view suffix = {}) const {
    const Object& o = objects_[index];
    if (o.kind != kind)
      fail(what, member.empty() ? "" : ".", member, suffix, " names object ", o.id, ", ", kindName(o.kind), ", where ",
           kindName(kind), " belongs");
    return o;
  }

  // The same for member k of class object `owner`, whose names are looked up only for the message.
  const Object& expect(uint32_t index, Object::Kind kind, const Object& owner, size_t k, std::string_view suffix = {}) const {
    const Object& o = objects_[index];
    if (o.kind != kind) [[unlikely]]
      expect(index, kind, specOf(owner).name, specOf(owner).members[k].name, suffix);
    return o;
  }

  const Value& valueOf(const Object& o, size_t k) const { return values_[o.first + k]; }
  const ClassSpec& specOf(const Object& o) const { return *metadata_[o.extra].spec; }

  // ---- building: each field of a record from the member of the same place in its table ----

  // A record as the writer puts it down: its object, its members, its bytes.
  void chargeRecord(size_t members) { building_.spend(recordValueCost(members)); }

  template <class T>
  void build(const Object& o, T& out) {
    chargeRecord(record_fields::Record<T>::fields.size());
    record_fields::forEachField<T>([&](size_t k, auto field) { assign(out.*field, o, k); });
  }

  template <class T>
  T build(const Object& o) {
    T out{};
    build(o, out);
    return out;
  }

  void assign(int32_t& to, const Object& o, size_t k) { to = valueOf(o, k).number(); }
  void assign(bool& to, const Object& o, size_t k) { to = valueOf(o, k).bits != 0; }
  void assign(float& to, const Object& o, size_t k) { to = valueOf(o, k).real(); }

  void assign(std::optional<std::string>& to, const Object& o, size_t k) {
    const Value& v = valueOf(o, k);
    if (v.tag == Value::Tag::Null) return to.reset();
    const Object& s = expect(follow(v), Object::Kind::String, o, k);
    building_.spend(stringValueCost(s.length));
    to.emplace(in_.view(s.first, s.length));
  }

  void assign(std::shared_ptr<std::vector<bool>>& to, const Object& o, size_t k) {
    const Value& v = valueOf(o, k);
    if (v.tag == Value::Tag::Null) return to.reset();
    const std::string_view where = specOf(o).members[k].name;
    const Object& a = expect(follow(v), Object::Kind::PrimitiveArray, specOf(o).name, where);
    if (a.primitive != kBool) fail(specOf(o).name, ".", where, " is not an array of bools");
    building_.spend(flagsValueCost(a.length));
    to = std::make_shared<std::vector<bool>>(a.length);
    const uint8_t* packed = in_.data() + a.first;
    for (size_t n = 0; n < a.length; ++n) (*to)[n] = packed[n] != 0;
  }

  void assign(std::shared_ptr<std::vector<MissionType>>& to, const Object& o, size_t k) {
    const Value& v = valueOf(o, k);
    if (v.tag == Value::Tag::Null) return to.reset();
    const uint32_t index = follow(v);
    const Visit visit(*this, index);
    const Object& a = expect(index, Object::Kind::ObjectArray, o, k);
    if (a.extra != a.length) fail(specOf(o).name, ".", specOf(o).members[k].name, " has an empty entry");
    building_.spend(missionsValueCost(a.length));
    to = std::make_shared<std::vector<MissionType>>(a.length);
    for (uint32_t n = 0; n < a.extra; ++n) {
      const uint32_t ei = follow(elements_[a.first + n].value);
      const Visit inner(*this, ei);
      const Object& m = expect(ei, Object::Kind::Class, o, k, " entry");
      if (specOf(m).cls != Cls::MissionType) fail(specOf(o).name, ".", specOf(o).members[k].name, " holds a ", specOf(m).name);
      build(m, (*to)[n]);
    }
  }

  Root buildRoot() {
    const auto found = ids_.find(rootId_);
    if (!found) {
      if (rootId_ == 0) return NullRoot{};
      fail("root id ", rootId_, " names no object");
    }
    const Object& root = expect(*found, Object::Kind::Class, "the root");
    const Visit visit(*this, *found);
    switch (specOf(root).cls) {
      case Cls::GameData: return build<GameData>(root);
      case Cls::SpaceshipItem: return build<SpaceshipItem>(root);
      case Cls::List:
        chargeRecord(std::size(kListMembers));
        return list(root);
      default: fail("root is a ", specOf(root).name, ", not a save file's root");
    }
  }

  ItemList list(const Object& o) {
    ItemList l;
    const int32_t size = valueOf(o, 1).number();
    l.version = valueOf(o, 2).number();
    std::optional<Visit> visit;
    const Object* storage = nullptr;
    if (valueOf(o, 0).tag != Value::Tag::Null) {
      const uint32_t index = follow(valueOf(o, 0));
      visit.emplace(*this, index);
      storage = &expect(index, Object::Kind::ObjectArray, "the list's _items");
    }
    const uint32_t capacity = storage ? storage->length : 0;
    if (size < 0 || static_cast<uint32_t>(size) > capacity)
      fail("list _size ", size, " does not fit its storage of ", capacity);
    l.capacity = static_cast<int32_t>(capacity);
    building_.spend(listValueCost(static_cast<uint64_t>(size)));
    l.items.resize(static_cast<size_t>(size));
    if (!storage) return l;
    for (uint32_t n = 0; n < storage->extra; ++n) {
      const Element& e = elements_[storage->first + n];
      if (e.slot >= static_cast<uint32_t>(size)) break;  // storage past _size is spare, whatever it holds
      const uint32_t ei = follow(e.value);
      const Visit inner(*this, ei);
      building_.spend(kEntryValueCost);
      itemRecord(expect(ei, Object::Kind::Class, "a list entry"), l.items[e.slot]);
    }
    return l;
  }

  // Builds the part `o` holds in place in `to`.
  void itemRecord(const Object& o, std::optional<ItemRecord>& to) {
    switch (specOf(o).cls) {
      case Cls::BodyItem: return build(o, to.emplace().emplace<BodyItem>());
      case Cls::FireItem: return build(o, to.emplace().emplace<FireItem>());
      case Cls::RocketItem: return build(o, to.emplace().emplace<RocketItem>());
      case Cls::TankItem: return build(o, to.emplace().emplace<TankItem>());
      default: fail("the list holds a ", specOf(o).name, ", which is no part");
    }
  }

  Input in_;
  Budget reading_;
  Budget building_;
  int32_t rootId_ = 0;
  IdTable ids_;
  std::vector<Object>& objects_;
  std::vector<Value>& values_;
  std::vector<Element>& elements_;
  std::vector<Element>& gathering_;
  std::vector<Pending>& pending_;
  std::vector<Metadata>& metadata_;
  std::set<int32_t> libraries_;
};

// ---------------------------------------------------------------------------------------------
// Reader of the streams the writer makes

// Thrown where a stream parts from what the Writer would have put down.
struct NotWritten {};

[[noreturn, gnu::cold, gnu::noinline]] void notWritten() { throw NotWritten{}; }

// Holds the stream to what the Writer would have put down at this point.
[[gnu::always_inline]] inline void asWritten(bool written) {
  if (!written) [[unlikely]]
    notWritten();
}

// Each class's template, made once by the Writer itself.
const ClassTemplate& templateOf(Cls cls) {
  static const auto kTemplates = [] {
    std::array<ClassTemplate, std::size(kScriptClasses) + 1> out;
    for (const ClassSpec* spec : kScriptClasses) out[static_cast<size_t>(spec->cls)] = Writer::classTemplate(*spec);
    out[static_cast<size_t>(Cls::List)] = Writer::classTemplate(kList);
    return out;
  }();
  return kTemplates[static_cast<size_t>(cls)];
}

// Streams exactly as the Writer puts them down, read in one pass straight into the records: the
// ids the Writer's counter gives in the order it gives them, deferred records in the order they
// were referred to, class records spelled as the Writer spells them. Since every id is the one
// the Writer would have taken, none repeats and each reference names the record that comes for
// it: no table of ids is needed. These are the files the game writes. At the first departure it
// gives up and the Decoder decides; its charges are the Decoder's, so the two accept, build and
// charge alike (the fuzzer holds them to that).
class WrittenReader {
 public:
  WrittenReader(std::span<const uint8_t> bytes, std::vector<uint32_t>& slots)
      : in_(bytes), slots_(slots) {}

  Root run() {
    asWritten(in_.u8() == kHeader);
    const int32_t rootId = takeId();
    asWritten(in_.i32() == rootId && in_.i32() == -1 && in_.i32() == 1 && in_.i32() == 0);
    Root root;
    if (const uint8_t code = in_.u8(); code == kSystemClassWithMembersAndTypes) {
      root = list(rootId);
    } else if (classHead<Cls::GameData, Cls::SpaceshipItem>(code, rootId) == Cls::GameData) {
      root = gameData();
    } else {
      members(root.emplace<SpaceshipItem>());
    }
    asWritten(in_.u8() == kMessageEnd);
    cost_.values += kStreamCost;
    withinBudget();
    return root;
  }

  Cost cost() const { return cost_; }

 private:
  int32_t takeId() { return nextId_++; }

  // The charges are summed as they come and held to the budget before anything is built that a
  // count in the stream claims, after each record, and at the end: whatever goes over it there
  // went over it in the Decoder too, which turns the stream away.
  void withinBudget() const { asWritten(cost_.reading <= kBudgetBytes && cost_.values <= kBudgetBytes); }

  // The head of the class record of object `id`, its code read: the id of the first object of its
  // class, or for that first object (after the library record, before the first class of all) the
  // full class record. Gives the class, one of `Allowed`.
  template <Cls... Allowed>
  [[gnu::always_inline]] Cls classHead(uint8_t code, int32_t id) {
    static constexpr Cls kAllowed[] = {Allowed...};
    if (code != kClassWithId) [[unlikely]]
      return firstOfClass(code, id, kAllowed);
    asWritten(in_.i32() == id);
    const int32_t metadataId = in_.i32();
    Cls found = Cls::List;  // no class record's
    asWritten(metadataId != 0 && ((metadata_[static_cast<size_t>(Allowed)] == metadataId && (found = Allowed, true)) || ...));
    return found;
  }

  // The first object of its class: the library record if none came yet, then the full class record.
  [[gnu::noinline]] Cls firstOfClass(uint8_t code, int32_t id, std::span<const Cls> allowed) {
    if (code == kLibrary && libraryId_ == 0) {
      libraryId_ = takeId();
      asWritten(in_.i32() == libraryId_);
      in_.text();  // any name: earlier installations named the library differently
      cost_.reading += kLibraryCost;
      code = in_.u8();
    }
    asWritten(code == kClassWithMembersAndTypes && libraryId_ != 0 && in_.i32() == id);
    const std::string_view name = in_.textView();
    for (const Cls cls : allowed) {
      if (kScriptClasses[static_cast<size_t>(cls)]->name != name) continue;
      int32_t& first = metadata_[static_cast<size_t>(cls)];
      asWritten(first == 0);
      classBody(cls);
      first = id;
      cost_.reading += sizeof(Metadata);
      return cls;
    }
    notWritten();
  }

  // The rest of a full class record, compared with the Writer's template and this stream's library id.
  void classBody(Cls cls) {
    const ClassTemplate& t = templateOf(cls);
    const uint8_t* bytes = in_.data() + in_.take(t.bytes.size());
    const auto same = [&](size_t from, size_t to) { return std::memcmp(bytes + from, t.bytes.data() + from, to - from) == 0; };
    size_t from = 0;
    for (const uint32_t place : t.libraryPlaces) {
      uint32_t library;
      std::memcpy(&library, bytes + place, 4);
      asWritten(same(from, place) && static_cast<int32_t>(littleEndian(library)) == libraryId_);
      from = place + 4;
    }
    asWritten(same(from, t.bytes.size()));
  }

  // The members of a record into `out`, in declared order, charged as the Decoder charges them.
  template <class T>
  void members(T& out) {
    constexpr size_t count = Record<T>::fields.size();
    cost_.reading += classReadCost(count);
    cost_.values += recordValueCost(count);
    record_fields::forEachField<T>([&](size_t, auto field) { member(out.*field); });
    withinBudget();
  }

  void member(int32_t& to) { to = in_.i32(); }
  void member(bool& to) { to = in_.u8() != 0; }
  void member(float& to) { to = std::bit_cast<float>(in_.i32()); }
  // A null, or a string record of its own in place.
  [[gnu::always_inline]] void member(std::optional<std::string>& to) {
    const uint8_t code = in_.u8();
    if (code == kObjectNull) return to.reset();
    asWritten(code == kObjectString && in_.i32() == takeId());
    const auto [begin, length] = in_.text();
    cost_.reading += kObjectCost;
    cost_.values += stringValueCost(length);
    to.emplace(in_.view(begin, length));
  }
  // A null, or a reference to an array whose record follows the record holding it.
  template <class Array>
  void member(std::shared_ptr<Array>& to) {
    const uint8_t code = in_.u8();
    if (code == kObjectNull) return to.reset();
    asWritten(code == kMemberReference && laterCount_ < later_.size());
    const int32_t id = takeId();
    asWritten(in_.i32() == id);
    cost_.reading += sizeof(Pending);
    later_[laterCount_++] = {&to, id};
  }

  GameData gameData() {
    GameData g;
    members(g);
    for (size_t k = 0; k < laterCount_; ++k) std::visit([&](auto* to) { array(*to, later_[k].id); }, later_[k].what);
    return g;
  }

  void array(std::shared_ptr<std::vector<MissionType>>& to, int32_t id) {
    asWritten(in_.u8() == kBinaryArray && in_.i32() == id && in_.u8() == 0 && in_.i32() == 1);
    const int32_t length = in_.i32();
    // A mission's record takes more than 16 bytes: a longer claim is no stream the Writer made.
    asWritten(length >= 0 && static_cast<size_t>(length) <= in_.remaining() / 16 && in_.u8() == kClass);
    in_.text();  // the entries' class name, which the Decoder does not hold to one either
    asWritten(in_.i32() == libraryId_);
    cost_.reading += kObjectCost + static_cast<uint64_t>(length) * kElementCost;
    cost_.values += missionsValueCost(static_cast<uint64_t>(length));
    withinBudget();
    to = std::make_shared<std::vector<MissionType>>(static_cast<size_t>(length));
    for (MissionType& mission : *to) {
      const int32_t missionId = -takeId();  // nested in the array: a negated id
      classHead<Cls::MissionType>(in_.u8(), missionId);
      members(mission);
    }
  }

  void array(std::shared_ptr<std::vector<bool>>& to, int32_t id) {
    asWritten(in_.u8() == kArraySinglePrimitive && in_.i32() == id);
    const int32_t length = in_.i32();
    asWritten(length >= 0 && in_.u8() == kBool);
    const uint8_t* flags = in_.data() + in_.take(static_cast<size_t>(length));
    cost_.reading += kObjectCost;
    cost_.values += flagsValueCost(static_cast<uint64_t>(length));
    withinBudget();
    to = std::make_shared<std::vector<bool>>(static_cast<size_t>(length));
    for (size_t n = 0; n < static_cast<size_t>(length); ++n) (*to)[n] = flags[n] != 0;
  }

  // The list, its code read: its class record, then its storage with the entries by reference and
  // the empty slots as nulls, then each entry in the order referred to.
  ItemList list(int32_t id) {
    asWritten(in_.i32() == id);
    in_.text();  // the list's class name differs between platforms: the Decoder knows it by its members
    classBody(Cls::List);
    cost_.reading += sizeof(Metadata) + classReadCost(std::size(kListMembers)) + sizeof(Pending);
    cost_.values += recordValueCost(std::size(kListMembers));
    const int32_t storageId = takeId();
    asWritten(in_.u8() == kMemberReference && in_.i32() == storageId);
    ItemList l;
    const int32_t size = in_.i32();
    l.version = in_.i32();
    asWritten(in_.u8() == kArraySingleObject && in_.i32() == storageId);
    l.capacity = in_.i32();
    asWritten(size >= 0 && size <= l.capacity);
    cost_.reading += kObjectCost;
    cost_.values += listValueCost(static_cast<uint64_t>(size));
    const int32_t firstEntry = nextId_;
    slots_.clear();
    for (int32_t k = 0; k < l.capacity;) {
      const uint8_t code = in_.u8();
      if (code == kMemberReference) {
        asWritten(k < size && in_.i32() == takeId());
        cost_.reading += kElementCost + sizeof(Pending);
        slots_.push_back(static_cast<uint32_t>(k++));
        continue;
      }
      const int32_t count = code == kObjectNull ? 1 : code == kNullRun256 ? in_.u8() : code == kNullRun ? in_.i32() : 0;
      asWritten(count >= 1 && count <= l.capacity - k);
      k += count;
    }
    // The entries' places are made once the storage is read: a claim it does not bear out costs nothing.
    withinBudget();
    l.items.resize(static_cast<size_t>(size));
    for (size_t n = 0; n < slots_.size(); ++n) {
      cost_.values += kEntryValueCost;
      part(firstEntry + static_cast<int32_t>(n), l.items[slots_[n]]);
    }
    return l;
  }

  void part(int32_t id, std::optional<ItemRecord>& to) {
    switch (classHead<Cls::BodyItem, Cls::FireItem, Cls::RocketItem, Cls::TankItem>(in_.u8(), id)) {
      case Cls::BodyItem: return members(std::get<BodyItem>(to.emplace(std::in_place_type<BodyItem>)));
      case Cls::FireItem: return members(std::get<FireItem>(to.emplace(std::in_place_type<FireItem>)));
      case Cls::RocketItem: return members(std::get<RocketItem>(to.emplace(std::in_place_type<RocketItem>)));
      default: return members(std::get<TankItem>(to.emplace(std::in_place_type<TankItem>)));
    }
  }

  // An array referred to by the record being read, whose own record comes once that one is done.
  struct Later {
    std::variant<std::shared_ptr<std::vector<MissionType>>*, std::shared_ptr<std::vector<bool>>*> what;
    int32_t id;
  };

  Input in_;
  Cost cost_;
  int32_t nextId_ = 1;
  int32_t libraryId_ = 0;
  std::array<int32_t, std::size(kScriptClasses)> metadata_{};  // per class: id of its full record, 0 before it
  std::array<Later, 2> later_{};  // at most the progress record's two arrays
  size_t laterCount_ = 0;
  std::vector<uint32_t>& slots_;  // the list slot of each entry, in the order referred to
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

DecodeResult decode(std::span<const uint8_t> bytes, Reader reader) {
  if (bytes.size() > kLargestStream) return {NullRoot{}, "a stream of " + std::to_string(bytes.size()) + " bytes is larger than any save file", {}};
  thread_local Scratch scratch;
  // Whatever way the decode ends, storage a large stream grew is not kept.
  struct Trim {
    ~Trim() {
      if (scratch.bytes() > kKeptScratchBytes) scratch = Scratch{};
    }
  } trim;
  if (reader != Reader::General) {
    // Whatever stops the one-pass reader, the general one decides.
    try {
      WrittenReader written(bytes, scratch.slots);
      Root root = written.run();
      return {std::move(root), {}, written.cost()};
    } catch (const NotWritten&) {
    } catch (const Failure&) {
    } catch (const std::exception&) {
    }
    if (reader == Reader::Written) return {NullRoot{}, "not a stream as the game writes it", {}};
  }
  try {
    Decoder decoder(bytes, scratch);
    Root root = decoder.run();
    return {std::move(root), {}, decoder.cost()};
  } catch (const Failure& f) {
    return {NullRoot{}, f.reason, {}};
  } catch (const std::bad_alloc&) {
    return {NullRoot{}, "out of memory while decoding", {}};
  } catch (const std::exception& e) {
    return {NullRoot{}, std::string("decoding failed: ") + e.what(), {}};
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
