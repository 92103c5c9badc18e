#pragma once
// A small flight scene built in code: the world root with its registries, the rocket with
// body, colliders and thrusters, the solar system, the HUD, and the managers object.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "game/flight/camera.h"
#include "game/flight/game_manager.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/look_at.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/mission_checker.h"
#include "game/missions/mission_manager.h"
#include "game/missions/orbo_animation_manager.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "tests/support/fixtures.h"
#include "game/world/id.h"
#include "game/world/obstacle_activater.h"
#include "game/world/random_object_generater.h"

namespace flight_test {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::kFrame;

inline constexpr Vec3 kEarth{200, 200, 7};
inline constexpr Vec3 kSpaceCenterOne{-150.25f, 60.5f, 0};
inline constexpr Vec3 kSpaceCenterTwo{320.75f, -80.5f, 0};
inline constexpr Vec3 kAnchorLeft{-0.75f, -1.5f, 0};
inline constexpr Vec3 kAnchorRight{0.75f, -1.5f, 0};
inline constexpr Vec3 kSlideDown{0, -3, 0};  // a HUD element's shown place, from where the scene puts it

struct FlightOptions {
  bool spaceship = true;       // a carried spaceship tagged "Spaceship" waits at the top level
  bool sideRockets = true;     // the spaceship has side rockets fitted
  bool launchTween = true;     // the launch move is still running on it
  bool audioSettings = true;   // the persistent "SoundAndMusic" with "Sound" and "Other"
  int missionIndex = 0;
  std::optional<Vec2> startPoint = std::nullopt;  // saved start point; none keeps the fresh default
  int coinBalance = -1;            // stored "collectedCoin"; negative stores nothing
};

class FlightTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  testing_support::LogCapture log;  // keeps the progress store's lines off the terminal

  // Objects of the scene, filled by the builder.
  Ref<SceneObject> world, rocket, managers, canvas, solarSystem, cameraObject, cameraRig;
  Ref<SceneObject> topPanel, pauseButton, miniMapButton, turboButton, leftButton, rightButton, miniMapClose;
  Ref<SceneObject> pausePanel, gameOverPanel, scaleImage, zoomEffect, distanceBar, distanceIcon;
  Ref<SceneObject> spaceship, sound, other;

  /// Loads the flight scene and runs its first frame, in which the flight starts.
  void startFlight(const FlightOptions& options = {});
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

  GameManager& gm() { return *Managers::GameManager(); }
  PlayerController& controller() { return *rocket->getComponent<PlayerController>(); }
  UIManager& ui() { return *Managers::UIManager(); }
  engine::Image& gauge() { return *gm().radioDistanceFillImage; }
  engine::Image& turboGauge() { return *gm().turboFillImage; }
  engine::Button& button(const Ref<SceneObject>& o) { return *o->getComponent<engine::Button>(); }
  engine::Camera& camera() { return *cameraObject->getComponent<engine::Camera>(); }
  PinchZoom& zoom() { return *Managers::PinchZoom(); }
  SoundManager& persistentSound() { return *sound->getComponent<SoundManager>(); }
  OtherSounds& effects() { return *other->getComponent<OtherSounds>(); }
  std::string returnLabel() { return world->getComponent<SceneObjects>()->text->text(); }

  /// A pooled-style object near the rocket: a trigger (coins, fuel) or a solid obstacle.
  SceneObject& addContact(const std::string& name, int id, Vec3 at, bool trigger);

 private:
  void build(const FlightOptions& options);
  SceneObject& slidingElement(SceneObject& parent, SceneObject& markers, const std::string& name, Vec3 at,
                              bool withButton);
};

}  // namespace flight_test
