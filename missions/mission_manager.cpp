/*
 * Defines the state shared by all managers and remaps the references each one holds.
 */
#include "missions/mission_manager.h"

#include "missions/badge_canvas_animation.h"

int32_t MissionManager::spaceshipLevel = 0;
engine::Ref<engine::SceneObject> MissionManager::checkpoint;

void MissionManager::remapRefs(const engine::RefRemap& remap) {
  // checkpoint is static, so it is left out: a copy shares it.
  for (auto* ref : {&arrow, &newPlanet, &uyari, &uyariFinalPos, &uyariStartPos}) remap.apply(*ref);
  remap.apply(bca);
}
