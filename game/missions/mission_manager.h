#pragma once
// Mission progression: arms the current mission at flight start (or, with a spaceship too
// weak for it, hides the target and cycles a warning panel), completes a mission on arrival,
// advances the progress record, reveals the next planet and starts the celebration.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/missions/badge_canvas_animation.h"
#include "engine/component.h"
#include "game/core/flight_views.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "save/records.h"

class PlanetManager;
struct Arrived;

class MissionManager : public engine::ComponentOf<MissionManager>, public MissionProgress {
 public:
  engine::Ref<engine::SceneObject> arrow;                // the target pointer
  std::shared_ptr<std::vector<MissionType>> missions;   // the progress record's own mission list
  int32_t missionIndex = 0;                              // the current mission
  bool arrowActive = false;                              // the flight started with a mission left to do
  engine::Ref<engine::SceneObject> newPlanet;            // planet zone revealed by the last completion
  engine::Ref<BadgeCanvasAnimation> bca;
  engine::Ref<engine::SceneObject> uyari;                // warning panel for a spaceship too weak
  engine::Ref<engine::SceneObject> uyariFinalPos;        // where the panel rests between showings
  engine::Ref<engine::SceneObject> uyariStartPos;        // where the panel rests while shown

  /// Listens for arrivals.
  void onCreated() override;
  /// Flight start: ActivateMissions.
  void onFirstActive() override;
  /// The rocket arrived at a space object's trigger: a base becomes the checkpoint when the
  /// arrival counts, then UpdateMission, the zoom, the planet's narration and the map's cue.
  void Arrive(const Arrived& arrival);
  /// Completes the mission of `planet` (a space object) or handles a revisit; called on arrival.
  void UpdateMission(engine::SceneObject& planet, bool checkPoint);
  /// Closes the celebration and opens the mini-map; bound to the celebration's close control.
  void CloseMissionCompletedEffectShowMiniMap();
  /// The home signs of a flight too weak for its mission: straight to the workshop, where the
  /// spaceship grows stronger. Ignored while a panel pauses the game over them.
  void GoHome();
  /// True when an arrival at `planet` may change progress or the base: its mission is done
  /// already (a revisit) or it is the current mission's target.
  bool ArrivalCounts(const engine::SceneObject& planet) const;
  /// The current mission, for the flight state's gauge.
  int32_t currentMissionIndex() const override { return missionIndex; }
  void listFields(engine::Fields& fields) override;

 private:
  void ActivateMissions();
  engine::Routine Wait();
  engine::Routine Wait2();
  // The space object a mission names, or null (logged once) when no arrival could complete it:
  // no such object, one without arrival trigger and planet zone, the Sun, Earth (where the
  // rocket lands), or an object an earlier mission names already.
  engine::SceneObject* SpaceObjectOf(int32_t mission);
  // Moves the current mission, here and in the progress record, past missions no arrival can
  // complete, so a damaged list never strands the campaign.
  void SkipUnreachableMissions();
  void MoveWarningTo(const engine::Ref<engine::SceneObject>& marker);
  void SetDistanceToTarget();

  std::vector<int32_t> reportedEntries_;  // mission entries already logged as unusable
};
