#pragma once
// One table per saved record class: its class name and its members in declared order, each with
// the record field it holds. The object stream's writer and reader and the save tool's JSON all
// walk these tables, so a field's name, order and type are written down exactly once.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "save/records.h"

namespace record_fields {

// A member of record class T: which field of T it is. The field's type decides how it is stored.
template <class T>
using FieldRef = std::variant<int32_t T::*,                                // a 32-bit int
                              bool T::*,                                   // a bool
                              float T::*,                                  // a 32-bit float
                              std::optional<std::string> T::*,             // a string, maybe none
                              std::shared_ptr<std::vector<MissionType>> T::*,  // an array of missions
                              std::shared_ptr<std::vector<bool>> T::*>;    // an array of bools

template <class T>
struct Field {
  std::string_view name;
  FieldRef<T> field;
};

template <class T>
struct Record;  // specialised below: `name` and `fields` of each saved class

template <>
struct Record<GameData> {
  static constexpr std::string_view name = "GameData";
  static constexpr std::array<Field<GameData>, 14> fields{{
      {"totalCoin", &GameData::totalCoin},
      {"discoveredMoon", &GameData::discoveredMoon},
      {"discoveredMercur", &GameData::discoveredMercur},
      {"discoveredVenus", &GameData::discoveredVenus},
      {"discoveredMars", &GameData::discoveredMars},
      {"discoveredJupiter", &GameData::discoveredJupiter},
      {"discoveredSaturn", &GameData::discoveredSaturn},
      {"discoveredUranus", &GameData::discoveredUranus},
      {"discoveredPluton", &GameData::discoveredPluton},
      {"missions", &GameData::missions},
      {"missionIndex", &GameData::missionIndex},
      {"x", &GameData::x},
      {"y", &GameData::y},
      {"badgesCompletedStatus", &GameData::badgesCompletedStatus},
  }};
};

template <>
struct Record<MissionType> {
  static constexpr std::string_view name = "MissionType";
  static constexpr std::array<Field<MissionType>, 5> fields{{
      {"completed", &MissionType::completed},
      {"description", &MissionType::description},
      {"bonus", &MissionType::bonus},
      {"missionId", &MissionType::missionId},
      {"missionSpaceObjectsChildIndex", &MissionType::missionSpaceObjectsChildIndex},
  }};
};

template <>
struct Record<SpaceshipItem> {
  static constexpr std::string_view name = "SpaceshipItem";
  static constexpr std::array<Field<SpaceshipItem>, 4> fields{{
      {"bodyID", &SpaceshipItem::bodyID},
      {"fireID", &SpaceshipItem::fireID},
      {"rocketID", &SpaceshipItem::rocketID},
      {"tankID", &SpaceshipItem::tankID},
  }};
};

template <>
struct Record<BodyItem> {
  static constexpr std::string_view name = "BodyItem";
  static constexpr std::array<Field<BodyItem>, 5> fields{{
      {"itemID", &BodyItem::itemID},
      {"itemName", &BodyItem::itemName},
      {"itemResourceName", &BodyItem::itemResourceName},
      {"value", &BodyItem::value},
      {"power", &BodyItem::power},
  }};
};

template <>
struct Record<FireItem> {
  static constexpr std::string_view name = "FireItem";
  static constexpr std::array<Field<FireItem>, 5> fields{{
      {"itemID", &FireItem::itemID},
      {"itemName", &FireItem::itemName},
      {"itemColorID", &FireItem::itemColorID},
      {"value", &FireItem::value},
      {"power", &FireItem::power},
  }};
};

template <>
struct Record<RocketItem> {
  static constexpr std::string_view name = "RocketItem";
  static constexpr std::array<Field<RocketItem>, 6> fields{{
      {"itemID", &RocketItem::itemID},
      {"itemName", &RocketItem::itemName},
      {"resourceName", &RocketItem::resourceName},
      {"itemCount", &RocketItem::itemCount},
      {"value", &RocketItem::value},
      {"power", &RocketItem::power},
  }};
};

template <>
struct Record<TankItem> {
  static constexpr std::string_view name = "TankItem";
  static constexpr std::array<Field<TankItem>, 5> fields{{
      {"itemID", &TankItem::itemID},
      {"itemName", &TankItem::itemName},
      {"itemResourceName", &TankItem::itemResourceName},
      {"value", &TankItem::value},
      {"power", &TankItem::power},
  }};
};

// Calls f(k, field) for each member k of T in declared order, with `field` the member pointer in
// its own type, so that only the field types T really has are ever instantiated.
template <class T, class F>
constexpr void forEachField(F&& f) {
  [&]<size_t... K>(std::index_sequence<K...>) {
    (f(K, std::get<Record<T>::fields[K].field.index()>(Record<T>::fields[K].field)), ...);
  }(std::make_index_sequence<Record<T>::fields.size()>{});
}

// The name of the class of the part a list entry holds.
inline std::string_view nameOf(const ItemRecord& record) {
  return std::visit([](const auto& item) { return Record<std::decay_t<decltype(item)>>::name; }, record);
}

}  // namespace record_fields
