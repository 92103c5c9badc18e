#include "content/missions_list.h"

#include <memory>

#include "engine/engine.h"
#include "save/data_manager.h"
#include "save/records.h"

namespace content {

void registerMissions(engine::Engine& engine) {
  // Near to far: the base next to Earth first, then one planet at a time.
  struct Entry {
    const char* description;
    int target;  // child of the solar-system root
    int bonus;
  };
  const Entry entries[] = {
      {"Kivanta Üssü'ne uç", 0, 10}, {"Venüs'e uç", 4, 15},   {"Mars'a uç", 6, 15},
      {"Merkür'e uç", 3, 20},       {"Jüpiter'e uç", 7, 25}, {"Kivanta Üssü 2'ye uç", 1, 25},
      {"Satürn'e uç", 8, 30},       {"Uranüs'e uç", 9, 35},  {"Neptün'e uç", 10, 40},
  };
  auto db = std::make_shared<MissionDatabase>();
  db->missions = std::make_shared<std::vector<MissionType>>();
  int id = 1;
  for (const auto& e : entries)
    db->missions->push_back(MissionType{false, std::string(e.description), e.bonus, id++, e.target});
  engine.assets().add(kMissionDatabaseAsset, db);
}

}  // namespace content
