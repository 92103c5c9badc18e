#pragma once
// The orthographic camera and the mapping between screen pixels and the world.
//
// A camera looks along +z from its object's position (the game keeps it at a negative z,
// in front of the world at z = 0) and may be turned about z. The view is
// 2 * orthographicSize world units tall and aspect() times that wide; screen pixels come
// from engine.screen(), with the origin at the bottom-left corner and y pointing up.
// The z of a screen point is the distance in front of the camera along its view.

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Engine;

class Camera : public ComponentOf<Camera> {
 public:
  /// The camera that shows the game: the first active camera marked main, else the first active camera, else null.
  static Camera* main(Engine& engine);

  /// Half the view's height in world units.
  float orthographicSize() const { return orthographicSize_; }
  /// Sets half the view's height in world units (kept as given; see worldToScreenPoint for sizes <= 0).
  void setOrthographicSize(float size) { orthographicSize_ = size; }
  /// Distance in front of the camera where drawing starts.
  float nearClipPlane() const { return nearClipPlane_; }
  /// Sets the near clipping distance.
  void setNearClipPlane(float distance) { nearClipPlane_ = distance; }
  /// Distance in front of the camera where drawing ends.
  float farClipPlane() const { return farClipPlane_; }
  /// Sets the far clipping distance.
  void setFarClipPlane(float distance) { farClipPlane_ = distance; }
  /// Colour the view is cleared with before drawing.
  Rgba backgroundColor() const { return backgroundColor_; }
  /// Sets the clear colour.
  void setBackgroundColor(Rgba c) { backgroundColor_ = c; }
  /// True when this camera was marked as the one that shows the game.
  bool isMainCamera() const { return isMain_; }
  /// Marks (or unmarks) this camera as the one main() prefers.
  void setMainCamera(bool on) { isMain_ = on; }

  /// At least this many world units stay in view either side of the centre: on a screen
  /// narrower than the layout the view grows taller instead of cutting the sides (0: off).
  float minimumHalfWidth() const { return minimumHalfWidth_; }
  /// Sets the half width kept in view.
  void setMinimumHalfWidth(float halfWidth) { minimumHalfWidth_ = halfWidth; }
  /// Half the view's height as shown: the orthographic size, grown to keep the minimum half width.
  float viewHalfHeight() const;

  /// Screen width over height (1 for a screen without height).
  float aspect() const;
  /// Half the view's width in world units.
  float halfWidth() const { return viewHalfHeight() * aspect(); }
  /// The world point under a screen pixel (x, y), `screen.z` world units in front of the camera.
  Vec3 screenToWorldPoint(Vec3 screen) const;
  /// The screen pixel (x, y) of a world point, with z its distance in front of the camera; the screen centre when the size is <= 0.
  Vec3 worldToScreenPoint(Vec3 world) const;
  /// Screen pixels of one world unit (0 when the size is <= 0).
  float pixelsPerUnit() const;

 private:
  float orthographicSize_ = 5;
  float minimumHalfWidth_ = 0;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  Rgba backgroundColor_{0, 0, 0, 1};
  bool isMain_ = false;
};

}  // namespace engine
