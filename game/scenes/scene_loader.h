#pragma once
// Scene changes started by buttons: a button sound, the loading panel for at least two
// seconds, the launch carry-over of the built spaceship, then an asynchronous load.
//
// Only one change runs at a time in the whole game: a second request while one is under way
// (a double tap on play) is ignored until the destination scene has replaced the current one.
// The change runs on an object of its own at the top of the scene, so a loader that sits
// under the canvas it hides still completes its change.

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

namespace engine {
class Engine;
}

class SceneLoader : public engine::ComponentOf<SceneLoader> {
 public:
  engine::Ref<engine::SceneObject> canvas;  // interface hidden as soon as a change starts (optional)

  /// Seconds the loading panel shows before the destination starts loading.
  static constexpr float kPanelSeconds = 2;
  /// Name of the object that runs a change.
  static constexpr const char* kChangeObject = "SceneChange";

  /// Starts a change to `scene`; ignored while another change of the game is under way.
  void loadScene(const std::string& scene);
  /// True while a change started by any loader has not yet reached its destination.
  static bool changeUnderWay(const engine::Engine& engine);
  /// Exhaust colour of the spaceship carried to the ramp by the last change ("" before one).
  const std::string& carriedColor() const { return colorID; }

  void listFields(engine::Fields& fields) override;

 private:
  friend class SceneChange;
  std::string colorID;
};

/// Runs one scene change for a SceneLoader; lives at the top of the scene until it is replaced.
class SceneChange : public engine::ComponentOf<SceneChange> {
 public:
  /// Starts the change to `scene` for `loader` (which may be gone before it ends).
  void Begin(std::string scene, engine::Ref<SceneLoader> loader);

 private:
  engine::Routine Run(std::string scene, engine::Ref<SceneLoader> loader);
  /// Takes the spaceship on show off the workshop's turntable; false when there is none.
  bool CarrySpaceship(SceneLoader* loader);
};
