#pragma once
// The flight scene's registries: its managers and key objects, published in statics so
// any flight component can reach them without wiring. The statics are weak: once the
// flight scene is gone they read empty until the next flight scene fills them again.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

// Declared only: a file that reads a manager includes that manager's header, so adding
// one recompiles only what uses it.
class DataManager;
class GameManager;
class MiniMapManager;
class MissionManager;
class ObstacleActivater;
class OrboAnimationManager;
class PinchZoom;
class SoundManager;
class UIManager;

namespace engine {
class Text;
}

// The names of the accessors equal the class names, so inside these classes the types
// are written with a leading "::".

/// On the solar-system root: publishes the Sun, the planets and the two space centres.
class SpaceObjects : public engine::ComponentOf<SpaceObjects> {
 public:
  // Filled from the solar system's children in SolarSystemChild order (flight/child_layout.h).
  static engine::Ref<engine::SceneObject> spacecenter1;
  static engine::Ref<engine::SceneObject> spacecenter2;
  static engine::Ref<engine::SceneObject> sun;
  static engine::Ref<engine::SceneObject> mercury;
  static engine::Ref<engine::SceneObject> venus;
  static engine::Ref<engine::SceneObject> earth;
  static engine::Ref<engine::SceneObject> mars;
  static engine::Ref<engine::SceneObject> jupiter;
  static engine::Ref<engine::SceneObject> saturn;
  static engine::Ref<engine::SceneObject> uranus;
  static engine::Ref<engine::SceneObject> neptune;

  /// The first space centre.
  static engine::Ref<engine::SceneObject> SpaceCenterOne() { return spacecenter1; }
  /// The second space centre.
  static engine::Ref<engine::SceneObject> SpaceCenterTwo() { return spacecenter2; }
  /// The Sun.
  static engine::Ref<engine::SceneObject> Sun() { return sun; }
  /// Mercury.
  static engine::Ref<engine::SceneObject> Mercury() { return mercury; }
  /// Venus.
  static engine::Ref<engine::SceneObject> Venus() { return venus; }
  /// Earth.
  static engine::Ref<engine::SceneObject> Earth() { return earth; }
  /// Mars.
  static engine::Ref<engine::SceneObject> Mars() { return mars; }
  /// Jupiter.
  static engine::Ref<engine::SceneObject> Jupiter() { return jupiter; }
  /// Saturn.
  static engine::Ref<engine::SceneObject> Saturn() { return saturn; }
  /// Uranus.
  static engine::Ref<engine::SceneObject> Uranus() { return uranus; }
  /// Neptune.
  static engine::Ref<engine::SceneObject> Neptune() { return neptune; }

  /// Fills the registry from this object's children.
  void onCreated() override;
};

/// On the managers object: publishes the flight's managers.
class Managers : public engine::ComponentOf<Managers> {
 public:
  static engine::Ref<::GameManager> gameManager;
  static engine::Ref<::MissionManager> missionManager;
  static engine::Ref<::MiniMapManager> miniMapManager;
  static engine::Ref<::DataManager> dataManager;
  static engine::Ref<::UIManager> uIManager;
  static engine::Ref<::PinchZoom> pinchZoom;
  static engine::Ref<::SoundManager> soundManager;
  static engine::Ref<::OrboAnimationManager> orboAnimationManager;
  static engine::Ref<::ObstacleActivater> obstacleActivater;  // on the rocket's RocketChild::SlotArea

  /// The flight state.
  static engine::Ref<::GameManager> GameManager() { return gameManager; }
  /// Mission progression.
  static engine::Ref<::MissionManager> MissionManager() { return missionManager; }
  /// The mini-map.
  static engine::Ref<::MiniMapManager> MiniMapManager() { return miniMapManager; }
  /// The progress store of the flight scene.
  static engine::Ref<::DataManager> DataManager() { return dataManager; }
  /// The in-flight HUD.
  static engine::Ref<::UIManager> UIManager() { return uIManager; }
  /// The camera zoom.
  static engine::Ref<::PinchZoom> PinchZoom() { return pinchZoom; }
  /// The flight scene's own narration player.
  static engine::Ref<::SoundManager> SoundManager() { return soundManager; }
  /// The guide character's movements.
  static engine::Ref<::OrboAnimationManager> OrboAnimationManager() { return orboAnimationManager; }
  /// The obstacle slot filler that rides with the rocket.
  static engine::Ref<::ObstacleActivater> ObstacleActivater() { return obstacleActivater; }

  /// Fills the registry from this object's components; the rocket must be registered already.
  void onCreated() override;
};

/// On the root of the flight scene's world: publishes its key objects, builds the carried
/// spaceship into the rocket and places the rocket at its base.
class SceneObjects : public engine::ComponentOf<SceneObjects> {
 public:
  engine::Ref<engine::Text> text;  // the return label: the way back to the base

  // Filled from this object's children as WorldChild names them (flight/child_layout.h).
  static engine::Ref<engine::SceneObject> camera;                  // the flight camera in the camera rig
  static engine::Ref<engine::SceneObject> player;                  // the rocket
  static engine::Ref<engine::SceneObject> mainCanvas;              // the HUD canvas
  static engine::Ref<::SpaceObjects> spaceObjects;                 // on the solar system
  static engine::Ref<engine::SceneObject> missionCompletedCanvas;

  /// The flight camera's object.
  static engine::Ref<engine::SceneObject> Camera() { return camera; }
  /// The rocket.
  static engine::Ref<engine::SceneObject> Player() { return player; }
  /// The in-flight HUD canvas.
  static engine::Ref<engine::SceneObject> MainCanvas() { return mainCanvas; }
  /// The solar-system registry.
  static engine::Ref<::SpaceObjects> SpaceObjects() { return spaceObjects; }
  /// The mission-complete canvas.
  static engine::Ref<engine::SceneObject> MissionCompletedCanvas() { return missionCompletedCanvas; }

  /// Fills the registry and builds the carried spaceship into the rocket.
  void onCreated() override;
  /// Chooses the base from the saved start point and places the rocket there.
  void onFirstActive() override;
  /// Hands the carried spaceship back, so it outlives the flight scene.
  void onDestroyed() override;
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

 private:
  void BuildSpaceshipIntoRocket(engine::SceneObject& spaceship, engine::SceneObject& rocket);
  // Base at a space centre: its arrival trigger stays off until its checker re-arms it.
  void StartAtSpaceCenter(engine::SceneObject& centre, engine::SceneObject& rocket, float x, float y);

  engine::Ref<engine::SceneObject> player1;  // the carried spaceship once found
};

