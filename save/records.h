#pragma once
// The game's saved records: field names, order and types are the on-disk format of the save files.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// One mission of the mission list with its progress flag.
struct MissionType {
  bool completed = false;
  std::optional<std::string> description;
  int32_t bonus = 0;
  int32_t missionId = 0;
  int32_t missionSpaceObjectsChildIndex = 0;

  friend bool operator==(const MissionType&, const MissionType&) = default;
};

// The child's progress. Copied by value, but the two arrays are shared: a copy sees the same missions.
struct GameData {
  int32_t totalCoin = 0;
  bool discoveredMoon = false, discoveredMercur = false, discoveredVenus = false, discoveredMars = false,
       discoveredJupiter = false, discoveredSaturn = false, discoveredUranus = false, discoveredPluton = false;
  std::shared_ptr<std::vector<MissionType>> missions;
  int32_t missionIndex = 0;
  float x = 0, y = 0;
  std::shared_ptr<std::vector<bool>> badgesCompletedStatus;
};

// The default mission list asset.
struct MissionDatabase {
  std::shared_ptr<std::vector<MissionType>> missions;
};

// The saved choice of parts; rocketID and tankID are -1 for none.
struct SpaceshipItem {
  int32_t bodyID = 1;
  int32_t fireID = 1;
  int32_t rocketID = -1;
  int32_t tankID = -1;

  friend bool operator==(const SpaceshipItem&, const SpaceshipItem&) = default;
};

// A hull.
struct BodyItem {
  int32_t itemID = 0;
  std::optional<std::string> itemName;
  std::optional<std::string> itemResourceName;
  int32_t value = 0;  // price in coins
  int32_t power = 0;

  friend bool operator==(const BodyItem&, const BodyItem&) = default;
};

// An exhaust colour; itemColorID is "#RRGGBBAA".
struct FireItem {
  int32_t itemID = 0;
  std::optional<std::string> itemName;
  std::optional<std::string> itemColorID;
  int32_t value = 0;
  int32_t power = 0;

  friend bool operator==(const FireItem&, const FireItem&) = default;
};

// A pair of side rockets.
struct RocketItem {
  int32_t itemID = 0;
  std::optional<std::string> itemName;
  std::optional<std::string> resourceName;
  int32_t itemCount = 0;
  int32_t value = 0;
  int32_t power = 0;

  friend bool operator==(const RocketItem&, const RocketItem&) = default;
};

// A fuel tank.
struct TankItem {
  int32_t itemID = 0;
  std::optional<std::string> itemName;
  std::optional<std::string> itemResourceName;
  int32_t value = 0;
  int32_t power = 0;

  friend bool operator==(const TankItem&, const TankItem&) = default;
};

using ItemRecord = std::variant<BodyItem, FireItem, RocketItem, TankItem>;

// The owned parts: a growable list saved with the length of its storage (its capacity) along with
// the entries. Only the entries are held; the spare storage is a number, so a file that claims a
// vast capacity costs nothing.
struct ItemList {
  std::vector<std::optional<ItemRecord>> items;  // the entries in order of addition (old files may hold empty ones)
  int32_t capacity = 0;                          // storage length: 0, then 4, doubling; never below items.size()
  int32_t version = 0;                           // change counter, one up per addition

  // Appends an entry, growing the storage from 0 to 4 and then by doubling, and counts the change.
  void add(ItemRecord record);
  // The entries, in order of addition.
  std::span<const std::optional<ItemRecord>> entries() const { return items; }
  // Number of entries.
  int32_t size() const { return static_cast<int32_t>(items.size()); }

  friend bool operator==(const ItemList&, const ItemList&) = default;
};

// The itemID of any item record.
int32_t itemIdOf(const ItemRecord& record);
