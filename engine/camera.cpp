#include "engine/camera.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"

namespace engine {

Camera* Camera::main(Engine& engine) {
  // From the engine's list of cameras, not a walk over every object (a touch asks, and every
  // world-space canvas): the first marked main in hierarchy order, else the first one on. With
  // one camera on, as nearly always, that is the one, and no list is made.
  Camera* only = nullptr;
  int on = 0;
  engine.forEachComponent<Camera>(true, [&](Camera& c) {
    if (c.isActiveAndEnabled()) only = &c, ++on;
  });
  if (on <= 1) return only;
  std::vector<Camera*> cameras = engine.findComponents<Camera>(true);
  std::erase_if(cameras, [](const Camera* c) { return !c->isActiveAndEnabled(); });
  if (cameras.size() > 1) engine.sortInHierarchyOrder(cameras);
  for (Camera* c : cameras)
    if (c->isMainCamera()) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

float Camera::aspect() const {
  const Screen& s = engine().screen();
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::viewHalfHeight() const {
  if (!(orthographicSize_ > 0) || !(minimumHalfWidth_ > 0)) return orthographicSize_;
  return std::max(orthographicSize_, minimumHalfWidth_ / aspect());
}

float Camera::pixelsPerUnit() const {
  const float height = static_cast<float>(engine().screen().height);
  const float halfHeight = viewHalfHeight();
  return halfHeight > 0 ? height / (2 * halfHeight) : 0.0f;
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  const Screen& s = engine().screen();
  const Vec2 fromCentre{screen.x - static_cast<float>(s.width) / 2, screen.y - static_cast<float>(s.height) / 2};
  const float ppu = pixelsPerUnit();
  const Vec2 offset = ppu > 0 ? rotated(fromCentre / ppu, object().eulerAngles().z) : Vec2{};
  const Vec3 eye = object().position();
  return {eye.x + offset.x, eye.y + offset.y, eye.z + screen.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  const Screen& s = engine().screen();
  const Vec2 centre{static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2};
  const Vec3 eye = object().position();
  const Vec2 local = rotated(Vec2{world.x - eye.x, world.y - eye.y}, -object().eulerAngles().z);
  const Vec2 pixel = centre + local * pixelsPerUnit();
  return {pixel.x, pixel.y, world.z - eye.z};
}

}  // namespace engine
