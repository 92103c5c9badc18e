#pragma once
// Mission progression: the current mission, the base, and the spaceship's level gate.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene_object.h"
#include "save/records.h"

class BadgeCanvasAnimation;

class MissionManager : public engine::ComponentOf<MissionManager> {
 public:
  engine::Ref<engine::SceneObject> arrow;                // the target pointer
  std::shared_ptr<std::vector<MissionType>> missions;   // the progress record's own mission list
  int32_t missionIndex = 0;                              // the current mission
  bool arrowActive = false;                              // the flight started with a mission left to do
  static int32_t spaceshipLevel;                         // 0 until the workshop has closed once in this run
  engine::Ref<engine::SceneObject> newPlanet;            // planet zone revealed by the last completion
  static engine::Ref<engine::SceneObject> checkpoint;    // the base: Earth or a space centre
  engine::Ref<BadgeCanvasAnimation> bca;
  engine::Ref<engine::SceneObject> uyari;                // warning panel for a spaceship too weak
  engine::Ref<engine::SceneObject> uyariFinalPos;
  engine::Ref<engine::SceneObject> uyariStartPos;

  /// Keeps the references pointing into a copied hierarchy.
  void remapRefs(const engine::RefRemap& remap) override;
};
