#pragma once
// The flight's lookups and the values of one flight, in one object the engine keeps: each
// flight scene fills it as it is created (its references are weak, so once the scene is gone
// they read empty until the next flight scene fills them again), and a new engine, as each
// test builds, starts with a fresh one. The registry components of flight/registries.h keep
// their accessors (`Managers::GameManager()`, `SceneObjects::Player()`, ...) as the way in.

#include <cstdint>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "game/core/fwd.h"

class FlightContext : public engine::Service {
 public:
  using Service::Service;

  /// The context of `engine`.
  static FlightContext& of(engine::Engine& engine) { return engine.service<FlightContext>(); }
  /// The context of the engine now running; for the registries' accessors, which take no engine.
  static FlightContext& current() { return of(*engine::Engine::current()); }

  // The flight's managers, filled by `Managers`.
  engine::Ref<GameManager> gameManager;
  engine::Ref<MissionManager> missionManager;
  engine::Ref<MiniMapManager> miniMapManager;
  engine::Ref<DataManager> dataManager;
  engine::Ref<UIManager> uIManager;
  engine::Ref<PinchZoom> pinchZoom;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<OrboAnimationManager> orboAnimationManager;
  engine::Ref<ObstacleActivater> obstacleActivater;  // on the rocket's RocketChild::SlotArea
  // The same managers as the views the lower ranks use (core/flight_views.h).
  engine::Ref<engine::Component> missionProgress;  // missionManager, a MissionProgress
  engine::Ref<engine::Component> narrationGuide;   // orboAnimationManager, a NarrationGuide

  // The flight scene's key objects, filled by `SceneObjects`.
  engine::Ref<engine::SceneObject> camera;  // the flight camera in the camera rig
  engine::Ref<engine::SceneObject> player;  // the rocket
  engine::Ref<engine::SceneObject> mainCanvas;  // the HUD canvas
  engine::Ref<::SpaceObjects> spaceObjects;  // on the solar system
  engine::Ref<engine::SceneObject> missionCompletedCanvas;

  // The solar system's children in SolarSystemChild order, filled by `SpaceObjects`.
  engine::Ref<engine::SceneObject> spacecenter1;
  engine::Ref<engine::SceneObject> spacecenter2;
  engine::Ref<engine::SceneObject> sun;
  engine::Ref<engine::SceneObject> mercury;
  engine::Ref<engine::SceneObject> venus;
  engine::Ref<engine::SceneObject> earth;
  engine::Ref<engine::SceneObject> mars;
  engine::Ref<engine::SceneObject> jupiter;
  engine::Ref<engine::SceneObject> saturn;
  engine::Ref<engine::SceneObject> uranus;
  engine::Ref<engine::SceneObject> neptune;

  // The flight state's values; `GameManager` sets them when a flight starts.
  bool gameStarted = false;  // from flight start until game over; the frame update idles while false
  float radioDistance = 0;
  float fuelCap = 0;  // upper bound of fuelLevel
  float durability = 0;
  float distance = 0;
  float distanceBetweenEarthAndRocket = 0;
  float fuelLevel = 0;
  float durabilityLevel = 0;

  int32_t test = 0;  // planet zones the generator's trigger area overlaps; 0 at flight start
  /// One more planet zone overlaps the random field's area.
  void enterZone() { ++test; }
  /// One planet zone fewer overlaps it; the count never goes below 0. Returns the count left.
  int32_t leaveZone() {
    if (test > 0) --test;
    return test;
  }
  engine::Ref<engine::SceneObject> targetPoint;  // the pointer's target, empty until a mission sets it
  bool spawnRandomObject = false;  // the random object field places objects while true
};
