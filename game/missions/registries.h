#pragma once
// The flight scene's registries: its managers and key objects, published in the flight
// context (core/flight_context.h) so any flight component can reach them without wiring.
// The accessors read the context of the engine now running.

#include "engine/component.h"
#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "game/core/fwd.h"

// The managers are declared only (core/fwd.h): the accessors are defined in registries.cpp, so
// touching the context rebuilds only what reads it itself, and a file that calls a manager
// includes that manager.

// The names of the accessors equal the class names, so inside these classes the types
// are written with a leading "::".

/// On the solar-system root: publishes the Sun, the planets and the two space centres.
class SpaceObjects : public engine::ComponentOf<SpaceObjects> {
 public:

  /// The first space centre.
  static engine::Ref<engine::SceneObject> SpaceCenterOne();
  /// The second space centre.
  static engine::Ref<engine::SceneObject> SpaceCenterTwo();
  /// The Sun.
  static engine::Ref<engine::SceneObject> Sun();
  /// Mercury.
  static engine::Ref<engine::SceneObject> Mercury();
  /// Venus.
  static engine::Ref<engine::SceneObject> Venus();
  /// Earth.
  static engine::Ref<engine::SceneObject> Earth();
  /// Mars.
  static engine::Ref<engine::SceneObject> Mars();
  /// Jupiter.
  static engine::Ref<engine::SceneObject> Jupiter();
  /// Saturn.
  static engine::Ref<engine::SceneObject> Saturn();
  /// Uranus.
  static engine::Ref<engine::SceneObject> Uranus();
  /// Neptune.
  static engine::Ref<engine::SceneObject> Neptune();

  /// Fills the registry from this object's children.
  void onCreated() override;
};

/// On the managers object: publishes the flight's managers.
class Managers : public engine::ComponentOf<Managers> {
 public:

  /// The flight state.
  static engine::Ref<::GameManager> GameManager();
  /// Mission progression.
  static engine::Ref<::MissionManager> MissionManager();
  /// The mini-map.
  static engine::Ref<::MiniMapManager> MiniMapManager();
  /// The progress store of the flight scene.
  static engine::Ref<::DataManager> DataManager();
  /// The in-flight HUD.
  static engine::Ref<::UIManager> UIManager();
  /// The camera zoom.
  static engine::Ref<::PinchZoom> PinchZoom();
  /// The flight scene's own narration player.
  static engine::Ref<::SoundManager> SoundManager();
  /// The guide character's movements.
  static engine::Ref<::OrboAnimationManager> OrboAnimationManager();
  /// The obstacle slot filler that rides with the rocket.
  static engine::Ref<::ObstacleActivater> ObstacleActivater();

  /// Fills the registry from this object's components; the rocket must be registered already.
  void onCreated() override;
};

/// On the root of the flight scene's world: publishes its key objects, builds the carried
/// spaceship into the rocket and places the rocket at its base.
class SceneObjects : public engine::ComponentOf<SceneObjects> {
 public:
  engine::Ref<engine::Text> text;  // the return label: the way back to the base


  /// The flight camera's object.
  static engine::Ref<engine::SceneObject> Camera();
  /// The rocket.
  static engine::Ref<engine::SceneObject> Player();
  /// The in-flight HUD canvas.
  static engine::Ref<engine::SceneObject> MainCanvas();
  /// The solar-system registry.
  static engine::Ref<::SpaceObjects> SpaceObjects();
  /// The mission-complete canvas.
  static engine::Ref<engine::SceneObject> MissionCompletedCanvas();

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

