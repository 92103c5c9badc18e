#pragma once
// Sample save graphs and comparisons shared by the save tests.

#include <cstdio>
#include <string>
#include <vector>

#include "save/object_stream.h"

namespace samples {

// Bytes as hex, so that a failed comparison shows where two streams part.
inline std::string hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char b[4];
  for (size_t k = 0; k < bytes.size(); ++k) {
    std::snprintf(b, sizeof b, "%02X", bytes[k]);
    s += b;
    s += (k % 16 == 15) ? '\n' : ' ';
  }
  return s;
}

// Deep equality: GameData shares its arrays, so compare what they hold.
inline bool sameRoot(const object_stream::Root& a, const object_stream::Root& b) { return object_stream::sameValues(a, b); }

inline GameData progress(std::vector<MissionType> missions, int badges = 9) {
  GameData g;
  g.totalCoin = 12;
  g.discoveredMars = true;
  g.missions = std::make_shared<std::vector<MissionType>>(std::move(missions));
  g.missionIndex = 1;
  g.x = 470;
  g.y = -3.25f;
  g.badgesCompletedStatus = std::make_shared<std::vector<bool>>(badges, false);
  if (badges > 2) (*g.badgesCompletedStatus)[2] = true;
  return g;
}

inline std::vector<MissionType> threeMissions() {
  return {{true, "Fly to the Moon", 10, 1, 4}, {false, "Visit Mars", 20, 2, 6}, {false, "Ünïcödé ☄", 0, 3, 1}};
}

// A list in the shape purchases leave it: entries added one by one.
inline ItemList purchases(std::initializer_list<ItemRecord> records) {
  ItemList l;
  for (const auto& r : records) l.add(r);
  return l;
}

inline ItemList fiveParts() {
  return purchases({BodyItem{2, "Hull 2", "Spaceships/Spaceship2", 50, 3}, FireItem{3, "Blue", "#2050FFFF", 20, 1},
                    BodyItem{4, "Hull 4", "Spaceships/Spaceship4", 90, 5}, RocketItem{2, std::nullopt, "Rockets/rocket2", 2, 40, 2},
                    TankItem{3, "Tank 3", "Tanks/tank3", 30, 2}});
}

// One of each graph, for tests that run over all of them.
inline std::vector<object_stream::Root> allGraphs() {
  return {progress(threeMissions()), SpaceshipItem{3, 2, -1, 4}, fiveParts(),
          purchases({TankItem{2, "Tank 2", "Tanks/tank2", 25, 1}})};
}

}  // namespace samples
