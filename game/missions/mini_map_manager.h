#pragma once
// The mini-map: the flight camera zooms far out over the solar system with the game frozen,
// every space object grows to a readable size, the names of revealed objects grow in and the
// newly revealed one is highlighted and introduced; closing gives control back to the rocket.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/tween.h"
#include "game/missions/badge_canvas_animation.h"
#include "game/missions/mission_checker.h"
#include "game/missions/mission_complete_animation.h"
#include "engine/media.h"

class MiniMapManager : public engine::ComponentOf<MiniMapManager> {
 public:
  engine::Ref<engine::SceneObject> background;
  engine::Ref<engine::SceneObject> arrow;            // the target pointer
  engine::Ref<engine::SceneObject> newPlanetEffect;  // the turning highlight on a newly revealed object
  engine::Ref<engine::SceneObject> text;             // the pointer's distance label
  bool miniMapActive = false;                        // true while the mini-map is open
  int32_t miniMapEnabledCameraSize = 700;            // camera size while open
  int32_t miniMapDisabledCameraSize = 16;            // camera size in normal flight
  engine::Ref<engine::ParticleEffect> particleEffect;
  bool checkPoint = false;             // a base mission was completed: closing opens the workshop
  bool checkBadge = false;             // a badge is due when the map closes
  bool activatePlanetTrigger = false;  // closing re-arms the last arrival's trigger
  engine::Ref<MissionChecker> missionChecker;  // the checker of the last arrival
  int32_t badgeIndex = 0;              // the badge due when the map closes
  engine::Ref<MissionCompleteAnimation> comp;
  engine::Ref<BadgeCanvasAnimation> badgeCanvas;  // the badge award screen
  // Lays the names out for the screen now shown, once the zoom is done and before they grow in.
  std::function<void()> placeNames;

  /// Opens the mini-map when closed, closes it when open; does nothing while it zooms in or out.
  void ChangeStatusOfMiniMap();
  /// Update of the camera-size tween.
  void ApplySizeToCamera(float size);
  /// Hides a space object once it has shrunk back.
  void DisablePlanet(engine::SceneObject& planet);
  /// The camera is back over the rocket: the flight goes on.
  void MiniMapDisabled();
  /// The opening zoom is done: the revealed objects' names grow in.
  void ActivateTextMeshes();
  /// A name has grown in: the controls slide in, and the new object is highlighted once.
  void ActivateMiniMapUI();
  void listFields(engine::Fields& fields) override;

 private:
  struct CameraSizeRequest {
    engine::TweenValueRange range;
    engine::TweenParams params;
  };
  void Open();
  void Close();
  void DeactivateTextMeshes();
  void SetRocketColliders(bool on);
  engine::Routine LoadWorkshopAfterBadge();

  CameraSizeRequest hashTableForCameraSizeAdjust;
  int32_t spaceObjectCount = 0;
  // Space objects hidden when the map opened: only they are hidden again when it closes.
  engine::Fresh<std::vector<engine::Ref<engine::SceneObject>>> hideOnClose_;
  // A zoom is under way: a second tap on a control still sliding away must not turn it back.
  engine::Fresh<bool> zooming_;
};
