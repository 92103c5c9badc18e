#include "save/data_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "save/save_file.h"

namespace {

constexpr const char* kFileName = "/GamePrefs.dat";
constexpr float kEarthStartX = 470;  // matches no space centre, so the first flight starts at Earth
constexpr size_t kBadgeCount = 9;

bool holdsProgress(const object_stream::Root& root) { return std::holds_alternative<GameData>(root); }

// One badge per mission, and never fewer than the first campaign's nine.
size_t badgeCountFor(const std::vector<MissionType>& missions) { return std::max(kBadgeCount, missions.size()); }

}  // namespace

void DataManager::onCreated() {
  engine().time().setTimeScale(1);
  LoadData();
}

void DataManager::onDestroyed() { SaveData(); }

std::shared_ptr<std::vector<MissionType>> DataManager::defaultMissions() {
  if (!missionDatabase) missionDatabase = engine().assets().get<MissionDatabase>(kMissionDatabaseAsset);
  if (!missionDatabase) {
    engine::log::warning("no MissionDatabase: starting with no missions");
    missionDatabase = std::make_shared<MissionDatabase>();
  }
  // The record shares the asset's own array, so progress made before the first save is kept there too.
  if (!missionDatabase->missions) missionDatabase->missions = std::make_shared<std::vector<MissionType>>();
  return missionDatabase->missions;
}

void DataManager::LoadData() {
  const auto path = save_file::pathOf(engine().persistentDataPath(), kFileName);
  save_file::Loaded loaded = save_file::load(path, holdsProgress);
  if (loaded.found == save_file::Found::Missing) {
    engine::log::info("3");
    gamePrefs = GameData{};
    gamePrefs.missions = defaultMissions();
    gamePrefs.badgesCompletedStatus = std::make_shared<std::vector<bool>>(badgeCountFor(*gamePrefs.missions), false);
    gamePrefs.x = kEarthStartX;
    gamePrefs.y = 0;
    return;
  }
  if (loaded.found == save_file::Found::Decoded) {
    gamePrefs = std::get<GameData>(std::move(loaded.root));
  } else {
    engine::log::info("2");
    engine::log::warning(std::string(kFileName + 1) + ": " + loaded.error);
  }
  // A file may hold null arrays (and a failed load keeps the record as it was), but the flight
  // needs both arrays to be there.
  if (!gamePrefs.missions) gamePrefs.missions = defaultMissions();
  if (gamePrefs.badgesCompletedStatus && gamePrefs.badgesCompletedStatus->empty()) {
    engine::log::warning(std::string(kFileName + 1) + ": the badge list was empty; a badge for each mission, none earned");
    gamePrefs.badgesCompletedStatus.reset();
  }
  if (!gamePrefs.badgesCompletedStatus)
    gamePrefs.badgesCompletedStatus = std::make_shared<std::vector<bool>>(badgeCountFor(*gamePrefs.missions), false);
  AddNewMissions();
}

void DataManager::AddNewMissions() {
  // Missions added to the game after this file was written join at its end, with their badges:
  // what the child has done keeps its place.
  const std::shared_ptr<std::vector<MissionType>> database = defaultMissions();
  std::vector<MissionType>& missions = *gamePrefs.missions;
  if (database.get() == &missions || database->size() <= missions.size()) return;
  const size_t added = database->size() - missions.size();
  missions.insert(missions.end(), database->begin() + static_cast<std::ptrdiff_t>(missions.size()), database->end());
  std::vector<bool>& badges = *gamePrefs.badgesCompletedStatus;
  if (badges.size() < badgeCountFor(missions)) badges.resize(badgeCountFor(missions), false);
  engine::log::info("progress: " + std::to_string(added) + " new mission(s) added after the saved ones");
}

void DataManager::SaveData() {
  const std::string data = engine().persistentDataPath();
  if (data.empty()) return;  // an engine without a data directory keeps nothing
  const auto path = save_file::pathOf(data, kFileName);
  if (const std::string error = save_file::store(path, gamePrefs); !error.empty())
    engine::log::error("cannot save " + path.string() + ": " + error);
}
