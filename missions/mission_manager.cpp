#include "missions/mission_manager.h"

int32_t MissionManager::spaceshipLevel = 0;
engine::Ref<engine::SceneObject> MissionManager::checkpoint;
