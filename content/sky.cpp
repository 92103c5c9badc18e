#include "content/sky.h"

#include <memory>

#include "content/kit.h"
#include "content/sprites.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"

namespace content::sky {

namespace {

constexpr float kCameraDepth = -10;
constexpr engine::Rgba kNight = rgb(22, 26, 78);

}  // namespace

engine::SceneObject& camera(engine::Engine& e, engine::Vec2 centre, float halfHeight) {
  auto& o = e.createObject("Main Camera");
  o.setPosition({centre.x, centre.y, kCameraDepth});
  auto& cam = o.addComponent<engine::Camera>();
  cam.setOrthographicSize(halfHeight);
  cam.setMainCamera(true);
  cam.setBackgroundColor(kNight);
  return o;
}

void stars(engine::Engine& e, engine::Vec2 centre, engine::Vec2 halfSize, int count, uint32_t seed) {
  auto& holder = e.createObject("Stars");
  const auto shine = motion("Twinkle", engine::ProceduralMotion::Pulse, 0.25f, 0.7f);
  uint32_t r = seed * 2654435761u + 1;
  auto next = [&r] {  // a tiny fixed sequence: the sky looks the same on every run
    r = r * 1664525u + 1013904223u;
    return static_cast<float>(r >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 at{centre.x + (next() * 2 - 1) * halfSize.x, centre.y + (next() * 2 - 1) * halfSize.y, 0};
    auto& star = spriteChild(holder, "Star", spriteNamed(e, "Star"), at, -20);
    const float size = 0.25f + next() * 0.45f;
    star.getComponent<engine::SpriteRenderer>()->setSize({size, size});
    auto& anim = star.addComponent<engine::AnimationController>(shine);
    anim.speed = 0.6f + next();
  }
}

}  // namespace content::sky
