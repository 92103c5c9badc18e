/*
 * Converts save roots to JSON and back, taking the members of each record from the record_fields
 * tables. Writing picks a function by root type, and recordToJson() lets the toJsonValue()
 * overload of each field's type make the value. Reading picks by "$class", and recordFromJson()
 * walks the same table through Members, which notes each name it reads so that done() can reject
 * the rest. A mismatch throws Invalid, which fromJson() turns into an error text, so no partly
 * read record gets out.
 */
#include "save/save_json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "save/record_fields.h"

namespace save_json {
namespace {

using nlohmann::json;

// The shortest decimal that reads back as the same float, so dumps stay readable and exact.
json floatToJson(float f) {
  // JSON has no NaN or infinity, so these are written as their bits: positive infinity becomes
  // "0x7F800000", which f32() reads back.
  if (!std::isfinite(f)) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08X", std::bit_cast<uint32_t>(f));
    return bits;
  }
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, f);
  double d = f;
  if (ec == std::errc{}) {
    double shortest = 0;
    std::from_chars(text, end, shortest);
    // 0.1f widened to double would print as 0.10000000149011612; its shortest text gives the
    // double 0.1, which narrows to the same float and is used instead. Comparing bits also tells
    // -0 from 0. If narrowing misses, the exact widened value stays.
    if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(f)) d = shortest;
  }
  return d;
}

// Each type in FieldRef needs an overload here and one of fromJsonValue(); a new field type does
// not compile without both.
json toJsonValue(int32_t v) { return v; }
json toJsonValue(bool v) { return v; }
json toJsonValue(float v) { return floatToJson(v); }
json toJsonValue(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }
json toJsonValue(const std::shared_ptr<std::vector<bool>>& flags) {
  if (!flags) return nullptr;
  json out = json::array();
  // A vector<bool> hands out proxies; the plain bool makes sure a JSON boolean is stored.
  for (const bool flag : *flags) out.push_back(flag);
  return out;
}
// Declared ahead because recordToJson() and this overload call each other, and lookup by argument
// type would not search this namespace.
json toJsonValue(const std::shared_ptr<std::vector<MissionType>>& missions);

// A record's members by the names of its table; `withClass` adds "$class" for roots and list entries.
template <class T>
json recordToJson(const T& value, bool withClass) {
  json j = json::object();
  if (withClass) j["$class"] = record_fields::Record<T>::name;
  record_fields::forEachField<T>([&](size_t k, auto field) {
    j[std::string(record_fields::Record<T>::fields[k].name)] = toJsonValue(value.*field);
  });
  return j;
}

json toJsonValue(const std::shared_ptr<std::vector<MissionType>>& missions) {
  if (!missions) return nullptr;
  json out = json::array();
  for (const MissionType& m : *missions) out.push_back(recordToJson(m, false));
  return out;
}

// ---- reading ----

struct Invalid {
  // Names the place as well as the fault, since fromJson() passes it on unchanged.
  std::string reason;
};

// Reads the members of one JSON object, insisting on each being there and on nothing else.
class Members {
 public:
  Members(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j_.is_object()) throw Invalid{where_ + " is not a JSON object"};
  }

  const json& at(const char* name) {
    const auto it = j_.find(name);
    if (it == j_.end()) throw Invalid{where_ + " has no \"" + name + "\""};
    read_.insert(name);
    return *it;
  }
  int32_t i32(const char* name) {
    const json& v = at(name);
    // Unsigned and signed numbers are compared in their own types: 18446744073709551615 taken as
    // int64_t would pass as -1. A number written as 1.0 is a float and is refused.
    const bool fits = v.is_number_integer() &&
                      (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                                              : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                    v.get<int64_t>() <= std::numeric_limits<int32_t>::max());
    if (!fits) throw Invalid{field(name) + " is not a 32-bit whole number"};
    return static_cast<int32_t>(v.get<int64_t>());
  }
  bool boolean(const char* name) {
    const json& v = at(name);
    if (!v.is_boolean()) throw Invalid{field(name) + " is not true or false"};
    return v.get<bool>();
  }
  float f32(const char* name) {
    const json& v = at(name);
    if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      uint32_t bits = 0;
      // from_chars() takes no "0x" and stops at the first character that is no hex digit, so the
      // end must be reached: "0x7FC0000G" stops one short and is refused.
      const bool hex = s.size() == 10 && s.starts_with("0x") &&
                       std::from_chars(s.data() + 2, s.data() + s.size(), bits, 16).ptr == s.data() + s.size();
      if (!hex) throw Invalid{field(name) + " is neither a number nor float bits like \"0x7FC00000\""};
      return std::bit_cast<float>(bits);
    }
    if (!v.is_number()) throw Invalid{field(name) + " is not a number"};
    const double d = v.get<double>();
    const auto f = static_cast<float>(d);
    // Checked after narrowing, because 1e39 is a finite double but infinite as a float.
    if (!std::isfinite(f)) throw Invalid{field(name) + " is out of range for a float"};
    return f;
  }
  std::optional<std::string> string(const char* name) {
    const json& v = at(name);
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) throw Invalid{field(name) + " is not a string or null"};
    return v.get<std::string>();
  }
  // Call once every member is read: anything left over is a typo that would otherwise be lost silently.
  void done() const {
    for (const auto& item : j_.items()) {
      // "$class" is let through because classOf() reads it outside this object.
      if (item.key() != "$class" && !read_.contains(item.key()))
        throw Invalid{where_ + " has unknown member \"" + item.key() + "\""};
    }
  }
  std::string field(const char* name) const { return where_ + "." + name; }

 private:
  // Only a reference, so the JSON value must outlive this reader.
  const json& j_;
  std::string where_;
  std::set<std::string, std::less<>> read_;
};

std::string classOf(const json& j, const std::string& where) {
  if (!j.is_object()) throw Invalid{where + " is not a JSON object"};
  const auto it = j.find("$class");
  if (it == j.end() || !it->is_string()) throw Invalid{where + " has no \"$class\""};
  return it->get<std::string>();
}

// Declared ahead because a GameData holds missions: fromJsonValue() calls this, and its body calls
// fromJsonValue().
template <class T>
T recordFromJson(const json& j, const std::string& where);

void fromJsonValue(Members& m, const char* name, int32_t& to) { to = m.i32(name); }
void fromJsonValue(Members& m, const char* name, bool& to) { to = m.boolean(name); }
void fromJsonValue(Members& m, const char* name, float& to) { to = m.f32(name); }
void fromJsonValue(Members& m, const char* name, std::optional<std::string>& to) { to = m.string(name); }
void fromJsonValue(Members& m, const char* name, std::shared_ptr<std::vector<bool>>& to) {
  const json& flags = m.at(name);
  // Null and [] stay distinct, as in toJsonValue(): null leaves no vector, [] makes an empty one.
  if (flags.is_null()) return to.reset();
  if (!flags.is_array()) throw Invalid{m.field(name) + " is not an array or null"};
  to = std::make_shared<std::vector<bool>>();
  for (const json& b : flags) {
    if (!b.is_boolean()) throw Invalid{m.field(name) + " holds something other than true or false"};
    to->push_back(b.get<bool>());
  }
}
void fromJsonValue(Members& m, const char* name, std::shared_ptr<std::vector<MissionType>>& to) {
  const json& missions = m.at(name);
  if (missions.is_null()) return to.reset();
  if (!missions.is_array()) throw Invalid{m.field(name) + " is not an array or null"};
  to = std::make_shared<std::vector<MissionType>>();
  // The index goes into the place, so a bad bonus in the third mission is reported as
  // "GameData.missions[2].bonus".
  for (size_t k = 0; k < missions.size(); ++k)
    to->push_back(recordFromJson<MissionType>(missions[k], m.field(name) + "[" + std::to_string(k) + "]"));
}

template <class T>
T recordFromJson(const json& j, const std::string& where) {
  Members m(j, where);
  T out{};
  record_fields::forEachField<T>([&](size_t k, auto field) {
    // A string_view promises no terminating zero, hence the temporary string; it lives until the
    // call returns, and Members keeps its own copy of the name.
    fromJsonValue(m, std::string(record_fields::Record<T>::fields[k].name).c_str(), out.*field);
  });
  // Must follow the walk over the fields, or members not yet read would be reported as unknown.
  m.done();
  return out;
}

ItemRecord itemFromJson(const json& j, const std::string& where) {
  const std::string cls = classOf(j, where);
  // Errors then name the class too, as in "List._items[0] (TankItem).power".
  const std::string shown = where + " (" + cls + ")";
  if (cls == "BodyItem") return recordFromJson<BodyItem>(j, shown);
  if (cls == "FireItem") return recordFromJson<FireItem>(j, shown);
  if (cls == "RocketItem") return recordFromJson<RocketItem>(j, shown);
  if (cls == "TankItem") return recordFromJson<TankItem>(j, shown);
  throw Invalid{where + " has class \"" + cls + "\", which is no part"};
}

// "_items" holds the entries; "_capacity" the storage length the file keeps (spare slots are not spelled out).
ItemList listFromJson(const json& j) {
  Members m(j, "List");
  // ItemList has no table in record_fields, so its member names are spelled out here and in
  // toJson() and must stay alike.
  const json& items = m.at("_items");
  if (!items.is_array()) throw Invalid{"List._items is not an array"};
  ItemList list;
  const int32_t size = m.i32("_size");
  list.capacity = m.i32("_capacity");
  list.version = m.i32("_version");
  // The sign is tested first, since the cast would turn -1 into a huge count.
  if (size < 0 || static_cast<size_t>(size) != items.size())
    throw Invalid{"List._size " + std::to_string(size) + " is not the number of _items, " + std::to_string(items.size())};
  // As size is at least 0 here, this also refuses a negative capacity.
  if (list.capacity < size)
    throw Invalid{"List._capacity " + std::to_string(list.capacity) + " is less than _size " + std::to_string(size)};
  // Entries go in directly, since add() would raise the version and might change the capacity just
  // read. A null keeps its place as an empty entry and counts towards _size.
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k].is_null()) {
      list.items.emplace_back();
    } else {
      list.items.emplace_back(itemFromJson(items[k], "List._items[" + std::to_string(k) + "]"));
    }
  }
  m.done();
  return list;
}

}  // namespace

nlohmann::json toJson(const object_stream::Root& root) {
  struct {
    json operator()(const object_stream::NullRoot&) const { return nullptr; }
    json operator()(const GameData& g) const { return recordToJson(g, true); }
    json operator()(const SpaceshipItem& s) const { return recordToJson(s, true); }
    json operator()(const ItemList& l) const {
      json items = json::array();
      for (const auto& entry : l.items)
        items.push_back(entry ? std::visit([](const auto& item) { return recordToJson(item, true); }, *entry) : json(nullptr));
      return {{"$class", "List"}, {"_items", std::move(items)}, {"_size", l.size()}, {"_capacity", l.capacity},
              {"_version", l.version}};
    }
  } visitor;
  // std::visit() needs an overload for each alternative, so a new root type does not compile until
  // the visitor handles it.
  return std::visit(visitor, root);
}

FromJsonResult fromJson(const nlohmann::json& j) {
  try {
    // A null root is valid and gives NullRoot without an error. Failures give NullRoot too, so
    // callers must tell them apart by the error text.
    if (j.is_null()) return {object_stream::NullRoot{}, {}};
    const std::string cls = classOf(j, "the root");
    if (cls == "GameData") return {recordFromJson<GameData>(j, "GameData"), {}};
    if (cls == "SpaceshipItem") return {recordFromJson<SpaceshipItem>(j, "SpaceshipItem"), {}};
    if (cls == "List") return {listFromJson(j), {}};
    return {object_stream::NullRoot{}, "the root has class \"" + cls + "\"; expected GameData, SpaceshipItem or List"};
  } catch (const Invalid& e) {
    // Invalid does not derive from std::exception, so the handler below would not catch it.
    return {object_stream::NullRoot{}, e.reason};
  } catch (const std::exception& e) {
    // Covers what the JSON library or a failed allocation throws.
    return {object_stream::NullRoot{}, e.what()};
  }
}

}  // namespace save_json
