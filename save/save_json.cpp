#include "save/save_json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace save_json {
namespace {

using nlohmann::json;

// The shortest decimal that reads back as the same float, so dumps stay readable and exact.
json floatToJson(float f) {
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
    if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(f)) d = shortest;
  }
  return d;
}

json optionalString(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

json missionToJson(const MissionType& m) {
  return {{"completed", m.completed},
          {"description", optionalString(m.description)},
          {"bonus", m.bonus},
          {"missionId", m.missionId},
          {"missionSpaceObjectsChildIndex", m.missionSpaceObjectsChildIndex}};
}

json itemToJson(const ItemRecord& record) {
  return std::visit(
      [](const auto& item) -> json {
        using T = std::decay_t<decltype(item)>;
        json j;
        if constexpr (std::is_same_v<T, BodyItem>) j["$class"] = "BodyItem";
        if constexpr (std::is_same_v<T, FireItem>) j["$class"] = "FireItem";
        if constexpr (std::is_same_v<T, RocketItem>) j["$class"] = "RocketItem";
        if constexpr (std::is_same_v<T, TankItem>) j["$class"] = "TankItem";
        j["itemID"] = item.itemID;
        j["itemName"] = optionalString(item.itemName);
        if constexpr (std::is_same_v<T, FireItem>) {
          j["itemColorID"] = optionalString(item.itemColorID);
        } else if constexpr (std::is_same_v<T, RocketItem>) {
          j["resourceName"] = optionalString(item.resourceName);
          j["itemCount"] = item.itemCount;
        } else {
          j["itemResourceName"] = optionalString(item.itemResourceName);
        }
        j["value"] = item.value;
        j["power"] = item.power;
        return j;
      },
      record);
}

json gameDataToJson(const GameData& g) {
  json j;
  j["$class"] = "GameData";
  j["totalCoin"] = g.totalCoin;
  j["discoveredMoon"] = g.discoveredMoon;
  j["discoveredMercur"] = g.discoveredMercur;
  j["discoveredVenus"] = g.discoveredVenus;
  j["discoveredMars"] = g.discoveredMars;
  j["discoveredJupiter"] = g.discoveredJupiter;
  j["discoveredSaturn"] = g.discoveredSaturn;
  j["discoveredUranus"] = g.discoveredUranus;
  j["discoveredPluton"] = g.discoveredPluton;
  if (g.missions) {
    j["missions"] = json::array();
    for (const MissionType& m : *g.missions) j["missions"].push_back(missionToJson(m));
  } else {
    j["missions"] = nullptr;
  }
  j["missionIndex"] = g.missionIndex;
  j["x"] = floatToJson(g.x);
  j["y"] = floatToJson(g.y);
  if (g.badgesCompletedStatus) {
    j["badgesCompletedStatus"] = json::array();
    for (const bool b : *g.badgesCompletedStatus) j["badgesCompletedStatus"].push_back(b);
  } else {
    j["badgesCompletedStatus"] = nullptr;
  }
  return j;
}

// ---- reading ----

struct Invalid {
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
      const bool hex = s.size() == 10 && s.starts_with("0x") &&
                       std::from_chars(s.data() + 2, s.data() + s.size(), bits, 16).ptr == s.data() + s.size();
      if (!hex) throw Invalid{field(name) + " is neither a number nor float bits like \"0x7FC00000\""};
      return std::bit_cast<float>(bits);
    }
    if (!v.is_number()) throw Invalid{field(name) + " is not a number"};
    const double d = v.get<double>();
    const auto f = static_cast<float>(d);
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
      if (item.key() != "$class" && !read_.contains(item.key()))
        throw Invalid{where_ + " has unknown member \"" + item.key() + "\""};
    }
  }
  std::string field(const char* name) const { return where_ + "." + name; }

 private:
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

MissionType missionFromJson(const json& j, const std::string& where) {
  Members m(j, where);
  MissionType mission{m.boolean("completed"), m.string("description"), m.i32("bonus"), m.i32("missionId"),
                      m.i32("missionSpaceObjectsChildIndex")};
  m.done();
  return mission;
}

GameData gameDataFromJson(const json& j) {
  Members m(j, "GameData");
  GameData g;
  g.totalCoin = m.i32("totalCoin");
  g.discoveredMoon = m.boolean("discoveredMoon");
  g.discoveredMercur = m.boolean("discoveredMercur");
  g.discoveredVenus = m.boolean("discoveredVenus");
  g.discoveredMars = m.boolean("discoveredMars");
  g.discoveredJupiter = m.boolean("discoveredJupiter");
  g.discoveredSaturn = m.boolean("discoveredSaturn");
  g.discoveredUranus = m.boolean("discoveredUranus");
  g.discoveredPluton = m.boolean("discoveredPluton");
  if (const json& missions = m.at("missions"); !missions.is_null()) {
    if (!missions.is_array()) throw Invalid{"GameData.missions is not an array or null"};
    g.missions = std::make_shared<std::vector<MissionType>>();
    for (size_t k = 0; k < missions.size(); ++k)
      g.missions->push_back(missionFromJson(missions[k], "GameData.missions[" + std::to_string(k) + "]"));
  }
  g.missionIndex = m.i32("missionIndex");
  g.x = m.f32("x");
  g.y = m.f32("y");
  if (const json& badges = m.at("badgesCompletedStatus"); !badges.is_null()) {
    if (!badges.is_array()) throw Invalid{"GameData.badgesCompletedStatus is not an array or null"};
    g.badgesCompletedStatus = std::make_shared<std::vector<bool>>();
    for (const json& b : badges) {
      if (!b.is_boolean()) throw Invalid{"GameData.badgesCompletedStatus holds something other than true or false"};
      g.badgesCompletedStatus->push_back(b.get<bool>());
    }
  }
  m.done();
  return g;
}

SpaceshipItem spaceshipFromJson(const json& j) {
  Members m(j, "SpaceshipItem");
  SpaceshipItem s{m.i32("bodyID"), m.i32("fireID"), m.i32("rocketID"), m.i32("tankID")};
  m.done();
  return s;
}

ItemRecord itemFromJson(const json& j, const std::string& where) {
  const std::string cls = classOf(j, where);
  Members m(j, where + " (" + cls + ")");
  ItemRecord record;
  if (cls == "BodyItem") {
    record = BodyItem{m.i32("itemID"), m.string("itemName"), m.string("itemResourceName"), m.i32("value"), m.i32("power")};
  } else if (cls == "FireItem") {
    record = FireItem{m.i32("itemID"), m.string("itemName"), m.string("itemColorID"), m.i32("value"), m.i32("power")};
  } else if (cls == "RocketItem") {
    record = RocketItem{m.i32("itemID"), m.string("itemName"), m.string("resourceName"),
                        m.i32("itemCount"), m.i32("value"), m.i32("power")};
  } else if (cls == "TankItem") {
    record = TankItem{m.i32("itemID"), m.string("itemName"), m.string("itemResourceName"), m.i32("value"), m.i32("power")};
  } else {
    throw Invalid{where + " has class \"" + cls + "\", which is no part"};
  }
  m.done();
  return record;
}

ItemList listFromJson(const json& j) {
  Members m(j, "List");
  const json& items = m.at("_items");
  if (!items.is_array()) throw Invalid{"List._items is not an array"};
  ItemList list;
  list.size = m.i32("_size");
  list.version = m.i32("_version");
  if (list.size < 0 || static_cast<size_t>(list.size) > items.size())
    throw Invalid{"List._size " + std::to_string(list.size) + " does not fit _items of " + std::to_string(items.size())};
  if (items.size() > size_t{std::numeric_limits<int32_t>::max()}) throw Invalid{"List._items is too long"};
  list.items.resize(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    const std::string where = "List._items[" + std::to_string(k) + "]";
    if (items[k].is_null()) continue;
    if (k >= static_cast<size_t>(list.size)) throw Invalid{where + " lies past _size and must be null"};
    list.items[k] = itemFromJson(items[k], where);
  }
  m.done();
  return list;
}

}  // namespace

nlohmann::json toJson(const object_stream::Root& root) {
  struct {
    json operator()(const object_stream::NullRoot&) const { return nullptr; }
    json operator()(const GameData& g) const { return gameDataToJson(g); }
    json operator()(const SpaceshipItem& s) const {
      return {{"$class", "SpaceshipItem"}, {"bodyID", s.bodyID}, {"fireID", s.fireID},
              {"rocketID", s.rocketID},    {"tankID", s.tankID}};
    }
    json operator()(const ItemList& l) const {
      json items = json::array();
      for (const auto& entry : l.items) items.push_back(entry ? itemToJson(*entry) : json(nullptr));
      return {{"$class", "List"}, {"_items", std::move(items)}, {"_size", l.size}, {"_version", l.version}};
    }
  } visitor;
  return std::visit(visitor, root);
}

FromJsonResult fromJson(const nlohmann::json& j) {
  try {
    if (j.is_null()) return {object_stream::NullRoot{}, {}};
    const std::string cls = classOf(j, "the root");
    if (cls == "GameData") return {gameDataFromJson(j), {}};
    if (cls == "SpaceshipItem") return {spaceshipFromJson(j), {}};
    if (cls == "List") return {listFromJson(j), {}};
    return {object_stream::NullRoot{}, "the root has class \"" + cls + "\"; expected GameData, SpaceshipItem or List"};
  } catch (const Invalid& e) {
    return {object_stream::NullRoot{}, e.reason};
  } catch (const std::exception& e) {
    return {object_stream::NullRoot{}, e.what()};
  }
}

}  // namespace save_json
