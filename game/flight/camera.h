#pragma once
// The flight camera: kept over the rocket, and zoomed by a pinch or the zoom buttons.

#include <cstdint>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_object.h"

/// On the camera's object: puts the camera over the followed object every frame.
class CameraFollower : public engine::ComponentOf<CameraFollower> {
 public:
  int32_t distance = 0;                          // the camera's z is distance - 27
  engine::Ref<engine::SceneObject> mainCamera;   // the followed object (the rocket)
  engine::Vec3 cachedVector;                     // the position last given to the camera

  /// Snaps the camera over the followed object, at its fixed depth.
  void onFrame() override;
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;
};

/// Changes the camera's orthographic size by a two-finger pinch or while a zoom button is held.
class PinchZoom : public engine::ComponentOf<PinchZoom> {
 public:
  float orthoZoomSpeed = 0.2f;               // size per pixel of pinch, and per frame of button zoom
  engine::Ref<engine::Camera> camera;        // the flight camera
  bool buttonZoom = false;                   // a zoom button is held
  bool zoomIn = false;                       // the held button zooms in
  engine::Ref<engine::SceneObject> effect;   // shown while the view is zoomed out completely

  /// Applies this frame's pinch or button zoom.
  void onFrame() override;
  /// The zoom-in button went down.
  void ZoomInEnabled();
  /// The zoom-in button came up.
  void ZoomInDisabled();
  /// The zoom-out button went down.
  void ZoomOutEnabled();
  /// The zoom-out button came up.
  void ZoomOutDisabled();
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;
};

/// Present in the flight scene; does nothing.
class InputManager : public engine::ComponentOf<InputManager> {};
