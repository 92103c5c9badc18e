#pragma once
// The progress store: keeps the child's GameData and its file "/GamePrefs.dat".

#include <memory>

#include "engine/component.h"
#include "save/records.h"

// Registry path of the default mission list, used when scene data wires no database.
inline constexpr const char* kMissionDatabaseAsset = "MissionDatabase";

class DataManager : public engine::ComponentOf<DataManager> {
 public:
  GameData gamePrefs;                                // the progress; its value before the first load is scene data
  std::shared_ptr<MissionDatabase> missionDatabase;  // default mission list (scene data, else the asset)

  // Sets the time scale to 1 (the previous scene may have ended paused), then loads.
  void onCreated() override;
  // Writes the progress back, so the next scene reads what this one changed.
  void onDestroyed() override;

  // Reads "/GamePrefs.dat"; with no file starts afresh from the mission database.
  void LoadData();
  // Replaces "/GamePrefs.dat" with gamePrefs; on failure the previous file stays.
  void SaveData();

 private:
  std::shared_ptr<std::vector<MissionType>> defaultMissions();
  // Appends the database's missions beyond the loaded list (and their badges), never reordering.
  void AddNewMissions();
};
