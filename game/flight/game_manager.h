#pragma once
// The state of one flight: the radio-range gauge (the flight's fuel), coins, turbo, the
// distance read-out, pause, resume and game over.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

class CameraFollower;

class GameManager : public engine::ComponentOf<GameManager> {
 public:
  engine::Ref<engine::SceneObject> cam;           // shaken on a hit; its tweens stop at game over
  engine::Ref<engine::SceneObject> spaceObjects;
  engine::Ref<engine::SceneObject> scaleImage;    // pulses while the radio-range gauge is low
  engine::Ref<engine::Image> radioDistanceFillImage;  // the radio-range gauge: its fill is the fuel
  engine::Ref<engine::Image> fuelLevelFillImage;
  engine::Ref<engine::Image> distanceFillImage;   // bar of the distance read-out
  engine::Ref<engine::Image> turboFillImage;      // the turbo gauge
  engine::Ref<engine::Image> distanceRocket;      // rocket icon on the distance bar

  int32_t coinCount = 0;  // coins owned; the stored balance replaces it at flight start
  int32_t mult = 0;
  engine::Ref<CameraFollower> cameraFollower;  // switched off at game over
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::Text> textMesh;          // distance to the current target
  engine::Ref<engine::Component> bcg;  // the badge screen (a BadgeCanvasAnimation); not read
  bool arrowDisabled = false;

  /// Aims at 60 frames per second.
  void onCreated() override;
  /// Flight start: resets the flight context's values and reads the coin balance.
  void onFirstActive() override;
  /// Distance read-out, gauge drain and turbo refill.
  void onFrame() override;

  /// The turbo button: boosts the rocket when the button is usable and empties the turbo gauge.
  void UseTurbo();
  /// A fuel pick-up: fills fuelLevel up to fuelCap.
  void AddFuel();
  /// A coin pick-up: counts it and stores the balance at once.
  void CoinCollected();
  /// An obstacle hit: shakes the camera and takes a tenth off the radio-range gauge.
  void ObstacleHit();
  /// Ends the flight; the argument has no effect.
  void GameOver(int gameOverType);
  /// Freezes the game, pauses the narration and shows the pause panel.
  void PauseGame();
  /// Hides the pause panel, lets the narration go on and unfreezes the game.
  void ResumeGame();
  /// A new flight from the saved base.
  void RestartGame();
  /// Back to the menu.
  void ReloadGame();
  /// A completed mission (MissionCompleted): the radio-range gauge is full again and stops pulsing.
  void ReFuel();

  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

 private:
  engine::Routine Restart();

  bool turboActive = false;  // the turbo gauge refills from the first turbo use on
};
