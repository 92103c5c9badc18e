#pragma once
// The in-flight HUD: sliding controls, the pause and game-over panels, attention blinks
// and corner placement that fits any screen. Every HUD animation ignores the time scale,
// so the HUD also moves while the game is paused.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

/// On the managers object: slides the HUD in and out and shows the panels.
class UIManager : public engine::ComponentOf<UIManager> {
 public:
  engine::Ref<engine::SceneObject> ingameMenuTopPanel;
  engine::Ref<engine::SceneObject> ingameMenuPauseButton;
  engine::Ref<engine::SceneObject> ingameMiniMapButton;
  engine::Ref<engine::SceneObject> ingameTurboButton;  // child 0 carries the turbo state's colour
  engine::Ref<engine::SceneObject> left;               // the left steering button
  engine::Ref<engine::SceneObject> right;              // the right steering button
  engine::Ref<engine::SceneObject> miniMapMenuCloseButton;
  engine::Ref<engine::SceneObject> pausePanel;
  engine::Ref<engine::SceneObject> gameOverPanel;
  engine::Ref<engine::SceneObject> gameOverCoinText;   // label showing the coins at game over

  /// Slides the HUD in.
  void onFirstActive() override;
  /// Shows (true) or hides (false) the in-flight controls.
  void SetInGameUI(bool status);
  /// Shows or hides the mini-map's close button.
  void SetMiniMapUI(bool status);
  /// Grows or shrinks the pause panel.
  void SetPausePanel(bool status);
  /// Grows or shrinks the game-over panel.
  void SetGameOverPanel(bool status);
  /// Makes the button on `element` usable: it has arrived at its shown place.
  void ActivateButtonCollider(engine::SceneObject& element);
  /// Switches `element` off: it has arrived at its hidden place.
  void DisableUIElement(engine::SceneObject& element);
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

 private:
  enum class Arrival { None, Activate, Disable };
  void Slide(engine::SceneObject* element, bool toFinal, Arrival arrival);
  void GrowPanel(engine::SceneObject* panel, bool status);
};

/// On a sliding HUD element: its hidden and shown resting places.
class UIElementsAnimationPositions : public engine::ComponentOf<UIElementsAnimationPositions> {
 public:
  engine::Ref<engine::SceneObject> startPosition;  // while hidden
  engine::Ref<engine::SceneObject> finalPosition;  // while shown
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;
};

/// Flashes the sprite of child 0 for 0.3 s after every blinkSpeed seconds.
class Blink : public engine::ComponentOf<Blink> {
 public:
  bool startBlink = false;
  float blinkSpeed = 0;     // seconds of the plain phase
  bool disableOG = false;  // hide the own sprite while the child's shows

  /// Advances the blink while it runs.
  void onFrame() override;
  /// Starts blinking.
  void StartBlink();
  /// Stops blinking and leaves the own sprite showing.
  void StoptBlink();

 private:
  float timer = 0;
};

/// Which screen corner an element is placed at.
enum class Position { upLeft = 0, downLeft = 1, upRight = 2, downRight = 3 };

/// Places an element at a screen corner when created, so the layout fits any screen.
class SetUIForScreen : public engine::ComponentOf<SetUIForScreen> {
 public:
  Position setPosition = Position::upLeft;
  float distanceX = 0, distanceY = 0;  // inset from the corner in world units

  /// Takes the screen size and places the element.
  void onCreated() override;
  /// Places the element at the corner `position`.
  void setImage(Position position);

 private:
  float screen_width = 0, screen_height = 0;  // pixels, taken when created
};
