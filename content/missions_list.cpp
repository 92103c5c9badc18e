/*
 * Copies the kMissions rows, in table order, into one shared asset: ids count up from 1, and a
 * row's target name is looked up as a space object for its child.
 */
#include "content/missions_list.h"

#include <memory>

#include "content/space_objects.h"
#include "engine/engine.h"
#include "save/data_manager.h"
#include "save/records.h"

namespace content {

void registerMissions(engine::Engine& engine) {
  auto db = std::make_shared<MissionDatabase>();
  db->missions = std::make_shared<std::vector<MissionType>>();
  int32_t id = 1;
  for (const MissionRow& m : kMissions)
    db->missions->push_back(MissionType{false, std::string(m.description), m.bonus, id++, spaceObject(m.target).child});
  engine.assets().add(kMissionDatabaseAsset, db);
}

}  // namespace content
