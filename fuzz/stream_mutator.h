#pragma once
// A mutator that knows the object stream's records: it finds the ids, references, lengths, counts
// and strings of a stream and edits them as a whole (a list's size, its storage length and its null
// run together; a reference copied a thousand times into its array), so that the fuzzer reaches the
// files near the decoder's budget that flipping random bytes almost never builds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace stream_mutator {

enum class FieldKind : uint8_t { Id, Reference, Length, Count, Count8, Number };

// A 32-bit value (or a one-byte count) somewhere in the stream.
struct Field {
  size_t at;
  FieldKind kind;
};

// A record's bytes; `lengthAt` is the length field of the array it is a slot of (0 for none).
struct Span {
  size_t begin, end, lengthAt;
};

// A string's length prefix and text.
struct Text {
  size_t prefixAt, textAt, length;
};

// What a stream holds, as far as it could be read.
struct Layout {
  std::vector<Field> fields;
  std::vector<Span> slots;
  std::vector<Text> texts;
};

// Reads as much of a stream as it can; stops quietly at anything it does not understand.
class Scanner {
 public:
  Scanner(const uint8_t* data, size_t size) : d_(data), n_(size) {}

  Layout scan() {
    if (!has(17) || d_[0] != 0) return out_;
    field(1, FieldKind::Id);
    p_ = 17;
    while (p_ < n_ && steps_++ < 100000) {
      if (d_[p_] == 11) break;
      if (!record(0)) break;
    }
    return out_;
  }

 private:
  bool has(size_t k) const { return p_ + k <= n_; }
  void field(size_t at, FieldKind kind) { out_.fields.push_back({at, kind}); }
  int32_t i32(size_t at) const {
    uint32_t v;
    std::memcpy(&v, d_ + at, 4);
    return static_cast<int32_t>(v);
  }
  bool skip32(FieldKind kind) {
    if (!has(4)) return false;
    field(p_, kind);
    p_ += 4;
    return true;
  }
  bool text() {
    const size_t prefixAt = p_;
    uint32_t length = 0;
    for (int k = 0; k < 5; ++k) {
      if (!has(1)) return false;
      const uint8_t b = d_[p_++];
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * k);
      if (!(b & 0x80)) break;
    }
    if (!has(length)) return false;
    out_.texts.push_back({prefixAt, p_, length});
    p_ += length;
    return true;
  }

  // Class info and member types; remembers the member types under the object id.
  bool classInfo(bool withLibrary) {
    const size_t idAt = p_;
    if (!skip32(FieldKind::Id) || !text() || !has(4)) return false;
    const int32_t count = i32(p_);
    p_ += 4;
    if (count < 0 || count > 64) return false;
    for (int32_t k = 0; k < count; ++k)
      if (!text()) return false;
    if (!has(static_cast<size_t>(count))) return false;
    std::vector<uint8_t> kinds(d_ + p_, d_ + p_ + count), types(static_cast<size_t>(count), 0);
    p_ += static_cast<size_t>(count);
    for (int32_t k = 0; k < count; ++k) {
      if (kinds[k] == 0 || kinds[k] == 7) {
        if (!has(1)) return false;
        types[k] = d_[p_++];
      } else if (kinds[k] == 4) {
        if (!text() || !skip32(FieldKind::Reference)) return false;
      }
    }
    if (withLibrary && !skip32(FieldKind::Reference)) return false;
    members_[i32(idAt)] = {kinds, types};
    return members(i32(idAt));
  }

  bool members(int32_t metadataId) {
    const auto it = members_.find(metadataId);
    if (it == members_.end()) return false;
    const auto [kinds, types] = it->second;  // a copy: nested classes add entries
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (kinds[k] == 0) {
        const size_t width = types[k] == 1 ? 1 : 4;
        if (!has(width)) return false;
        if (width == 4) field(p_, FieldKind::Number);
        p_ += width;
      } else if (!record(1)) {
        return false;
      }
    }
    return true;
  }

  bool elements(size_t lengthAt, int depth) {
    const int32_t length = i32(lengthAt);
    for (int64_t k = 0; k < length && steps_++ < 100000;) {
      const size_t begin = p_;
      if (!has(1)) return false;
      const uint8_t code = d_[p_];
      int64_t filled = 1;
      if (code == 13 && has(2)) filled = std::max(1, static_cast<int>(d_[p_ + 1]));
      if (code == 14 && has(5)) filled = std::max(1, i32(p_ + 1));
      if (!record(depth + 1)) return false;
      out_.slots.push_back({begin, p_, lengthAt});
      k += filled;
    }
    return true;
  }

  // One record at p_.
  bool record(int depth) {
    if (depth > 16 || !has(1)) return false;
    const uint8_t code = d_[p_++];
    switch (code) {
      case 1: {
        if (!has(8)) return false;
        const int32_t metadata = i32(p_ + 4);
        skip32(FieldKind::Id);
        skip32(FieldKind::Reference);
        return members(metadata);
      }
      case 4: return classInfo(false);
      case 5: return classInfo(true);
      case 6: return skip32(FieldKind::Id) && text();
      case 7: {
        if (!skip32(FieldKind::Id) || !has(10)) return false;
        p_ += 5;  // shape and rank
        const size_t at = p_;
        skip32(FieldKind::Length);
        if (!has(1)) return false;
        const uint8_t kind = d_[p_++];
        if (kind == 0 || kind == 7) ++p_;
        if (kind == 4 && !(text() && skip32(FieldKind::Reference))) return false;
        return elements(at, depth);
      }
      case 9: return skip32(FieldKind::Reference);
      case 10: return true;
      case 12: return skip32(FieldKind::Id) && text();
      case 13:
        if (!has(1)) return false;
        field(p_++, FieldKind::Count8);
        return true;
      case 14: return skip32(FieldKind::Count);
      case 15: {
        if (!skip32(FieldKind::Id) || !has(5)) return false;
        const size_t at = p_;
        skip32(FieldKind::Length);
        const uint8_t type = d_[p_++];
        const int64_t bytes = int64_t{std::max(0, i32(at))} * (type == 1 ? 1 : 4);
        if (!has(static_cast<size_t>(bytes))) return false;
        p_ += static_cast<size_t>(bytes);
        return true;
      }
      case 16: {
        if (!skip32(FieldKind::Id)) return false;
        const size_t at = p_;
        return skip32(FieldKind::Length) && elements(at, depth);
      }
      default: return false;
    }
  }

  const uint8_t* d_;
  size_t n_;
  size_t p_ = 0;
  int steps_ = 0;
  std::map<int32_t, std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> members_;
  Layout out_;
};

// Values on the edges of what the decoder checks, and sizes that approach its budget.
inline constexpr int32_t kEdges[] = {0,     1,     -1,      2,       3,         4,       5,         -5,
                                     255,   256,   8000,    65535,   65536,     1 << 17, 1 << 20,   2092992,
                                     1 << 24, INT32_MAX, INT32_MIN};

class Mutator {
 public:
  Mutator(std::vector<uint8_t>& bytes, size_t maxSize, unsigned seed) : b_(bytes), max_(maxSize), rng_(seed) {}

  // One structured edit; false when the stream offers nothing to edit.
  bool mutate() {
    const Layout layout = Scanner(b_.data(), b_.size()).scan();
    if (layout.fields.empty()) return false;
    switch (pick(5)) {
      case 0: return setField(layout, layout.fields[pick(layout.fields.size())]);
      case 1: return sameSize(layout);
      case 2: return repeatSlot(layout);
      case 3: return growText(layout);
      default: return aliasReference(layout);
    }
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  int32_t read(size_t at) const {
    uint32_t v;
    std::memcpy(&v, b_.data() + at, 4);
    return static_cast<int32_t>(v);
  }
  void write(const Field& f, int32_t v) {
    if (f.kind == FieldKind::Count8) {
      b_[f.at] = static_cast<uint8_t>(std::clamp(v, 2, 255));
      return;
    }
    const auto u = static_cast<uint32_t>(v);
    std::memcpy(b_.data() + f.at, &u, 4);
  }

  bool setField(const Layout&, const Field& f) {
    const int32_t now = f.kind == FieldKind::Count8 ? b_[f.at] : read(f.at);
    switch (pick(3)) {
      case 0: write(f, kEdges[pick(std::size(kEdges))]); break;
      case 1: write(f, static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(pick(5)) - 2u)); break;
      default: write(f, static_cast<int32_t>(static_cast<uint32_t>(now) * static_cast<uint32_t>(2 + pick(255)))); break;
    }
    return true;
  }

  // Every length, count and number set to one large value: a list's size with its storage and null run.
  bool sameSize(const Layout& layout) {
    const int32_t n = kEdges[8 + pick(10)];
    bool any = false;
    for (const Field& f : layout.fields) {
      if (f.kind == FieldKind::Length || f.kind == FieldKind::Count || (f.kind == FieldKind::Number && pick(2))) {
        write(f, n);
        any = true;
      }
    }
    return any;
  }

  // A slot of an array copied many times in place, its array's length grown to match.
  bool repeatSlot(const Layout& layout) {
    if (layout.slots.empty()) return false;
    const Span s = layout.slots[pick(layout.slots.size())];
    const size_t width = s.end - s.begin;
    if (width == 0 || b_.size() + width > max_) return false;
    const size_t room = (max_ - b_.size()) / width;
    const size_t copies = std::min(room, size_t{1} << pick(18));
    if (copies == 0) return false;
    const std::vector<uint8_t> piece(b_.begin() + static_cast<std::ptrdiff_t>(s.begin),
                                     b_.begin() + static_cast<std::ptrdiff_t>(s.end));
    // The ids a copied record gives its objects are made new in each copy, so the copies stand.
    std::vector<size_t> ids;
    for (const Field& f : layout.fields)
      if (f.kind == FieldKind::Id && f.at >= s.begin && f.at + 4 <= s.end) ids.push_back(f.at - s.begin);
    std::vector<uint8_t> block;
    block.reserve(piece.size() * copies);
    uint32_t fresh = 0x40000000u;
    for (size_t k = 0; k < copies; ++k) {
      const size_t at = block.size();
      block.insert(block.end(), piece.begin(), piece.end());
      for (const size_t id : ids) {
        const uint32_t v = fresh++;
        std::memcpy(block.data() + at + id, &v, 4);
      }
    }
    // A number that counted the array's filled slots (a list's size) counts the copies too.
    size_t filled = 0;
    for (const Span& other : layout.slots)
      if (other.lengthAt == s.lengthAt && b_[other.begin] != 10 && b_[other.begin] != 13 && b_[other.begin] != 14) ++filled;
    for (const Field& f : layout.fields)
      if (f.kind == FieldKind::Number && s.lengthAt != 0 && read(f.at) == static_cast<int32_t>(filled) && f.at < s.begin)
        write(f, static_cast<int32_t>(filled + copies));
    b_.insert(b_.begin() + static_cast<std::ptrdiff_t>(s.end), block.begin(), block.end());
    if (s.lengthAt != 0)
      write({s.lengthAt, FieldKind::Length},
            static_cast<int32_t>(static_cast<uint32_t>(read(s.lengthAt)) + static_cast<uint32_t>(copies)));
    return true;
  }

  // A string made long, its length prefix rewritten.
  bool growText(const Layout& layout) {
    if (layout.texts.empty()) return false;
    const Text t = layout.texts[pick(layout.texts.size())];
    const size_t prefix = t.textAt - t.prefixAt;
    const size_t longest = max_ > b_.size() + 5 ? max_ - b_.size() - 5 + t.length : t.length;
    const size_t length = std::min(longest, size_t{1} << pick(20));
    std::vector<uint8_t> out;
    for (auto n = static_cast<uint32_t>(length);;) {
      const uint8_t low = n & 0x7f;
      n >>= 7;
      out.push_back(n ? low | 0x80 : low);
      if (!n) break;
    }
    out.insert(out.end(), length, static_cast<uint8_t>('a' + pick(26)));
    b_.erase(b_.begin() + static_cast<std::ptrdiff_t>(t.prefixAt),
             b_.begin() + static_cast<std::ptrdiff_t>(t.prefixAt + prefix + t.length));
    b_.insert(b_.begin() + static_cast<std::ptrdiff_t>(t.prefixAt), out.begin(), out.end());
    return b_.size() <= max_;
  }

  // A reference pointed at another object's id (sharing, cycles, forward references).
  bool aliasReference(const Layout& layout) {
    std::vector<Field> ids, refs;
    for (const Field& f : layout.fields) {
      if (f.kind == FieldKind::Id) ids.push_back(f);
      if (f.kind == FieldKind::Reference) refs.push_back(f);
    }
    if (ids.empty() || refs.empty()) return false;
    write(refs[pick(refs.size())], read(ids[pick(ids.size())].at));
    return true;
  }

  std::vector<uint8_t>& b_;
  size_t max_;
  std::mt19937 rng_;
};

}  // namespace stream_mutator
