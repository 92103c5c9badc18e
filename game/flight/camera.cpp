/*
 * Two independent components that each work once per frame: one copies the followed object's x and
 * y to its own object, the other resizes an orthographic view. The zoom button methods just set
 * flags that PinchZoom reads in onFrame, so zooming goes on until a release clears them.
 */
#include "game/flight/camera.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/input.h"

namespace {

constexpr float kDepthOffset = 27;
constexpr float kMinimumSize = 15;
constexpr float kMaximumSize = 40;

}  // namespace

void CameraFollower::onFrame() {
  const engine::SceneObject* followed = mainCamera.get();
  if (!followed) return;
  const engine::Vec3 at = followed->position();
  cachedVector = {at.x, at.y, static_cast<float>(distance) - kDepthOffset};
  object().setPosition(cachedVector);
}

void PinchZoom::onFrame() {
  engine::Camera* view = camera.get();
  if (!view) return;
  const engine::Input& input = engine().input();
  float size = view->orthographicSize();
  // Two fingers take precedence over a held button.
  if (input.touchCount() == 2) {
    const engine::Touch& t0 = input.touches()[0];
    const engine::Touch& t1 = input.touches()[1];
    // Subtracting each finger's delta gives last frame's gap. If it grew from 200 to 250 pixels at
    // speed 0.2, size drops by 10, and a smaller size zooms in.
    const float previous = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).length();
    const float current = (t0.position - t1.position).length();
    size += (previous - current) * orthoZoomSpeed;
  } else if (buttonZoom) {
    size += zoomIn ? -orthoZoomSpeed : orthoZoomSpeed;
  } else {
    return;  // a size another view set stays as it is until the next zoom
  }
  size = std::min(std::max(size, kMinimumSize), kMaximumSize);
  view->setOrthographicSize(size);
  // Exact comparison works because the clamp returns kMaximumSize itself at the limit.
  if (engine::SceneObject* shown = effect.get()) shown->setActive(size == kMaximumSize);
}

void PinchZoom::ZoomInEnabled() {
  buttonZoom = true;
  zoomIn = true;
}

void PinchZoom::ZoomInDisabled() { buttonZoom = false; }

void PinchZoom::ZoomOutEnabled() {
  buttonZoom = true;
  zoomIn = false;
}

void PinchZoom::ZoomOutDisabled() { buttonZoom = false; }

void CameraFollower::listFields(engine::Fields& fields) {
  fields.ref("mainCamera", mainCamera, engine::Wiring::Required);
}

void PinchZoom::listFields(engine::Fields& fields) {
  fields.ref("camera", camera, engine::Wiring::Required)
      .ref("effect", effect, engine::Wiring::Required);
}
