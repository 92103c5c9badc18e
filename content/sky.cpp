#include "content/sky.h"

#include <memory>

#include "content/kit.h"
#include "content/sprites.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "game/world/star_backdrop.h"

namespace content::sky {

namespace {

constexpr float kCameraDepth = -10;
constexpr engine::Rgba kNight = rgb(22, 26, 78);

// A tiny fixed sequence of its own: the sky looks the same on every run and takes nothing
// from the game's random source.
class SkyRandom {
 public:
  explicit SkyRandom(uint32_t seed) : r_(seed * 2654435761u + 1) {}
  /// The next number in 0..1.
  float next() {
    r_ = r_ * 1664525u + 1013904223u;
    return static_cast<float>(r_ >> 8) / static_cast<float>(1u << 24);
  }
  /// The next number in lo..hi.
  float between(float lo, float hi) { return lo + next() * (hi - lo); }

 private:
  uint32_t r_;
};

// The backdrop's layers, farthest first: many small dim stars far away, a few bigger near ones.
struct BackdropLayer {
  int count;
  float drift;            // share of the foreground's drift on screen
  float minSize, maxSize;  // world units at the flight's view size
  float minAlpha, maxAlpha;
  float twinklers;        // share of the stars that twinkle
};
constexpr BackdropLayer kBackdropLayers[] = {
    {170, 0.04f, 0.14f, 0.28f, 0.30f, 0.55f, 0.35f},
    {100, 0.10f, 0.24f, 0.42f, 0.50f, 0.80f, 0.30f},
    {45, 0.22f, 0.36f, 0.62f, 0.70f, 0.95f, 0.25f},
};
// Soft starlight: white, warm, pale blue and a little pink.
constexpr engine::Rgba kStarlight[] = {rgb(255, 255, 255), rgb(255, 244, 200), rgb(200, 225, 255), rgb(255, 215, 235)};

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
  SkyRandom random(seed);
  auto next = [&random] { return random.next(); };
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 at{centre.x + (next() * 2 - 1) * halfSize.x, centre.y + (next() * 2 - 1) * halfSize.y, 0};
    auto& star = spriteChild(holder, "Star", spriteNamed(e, "Star"), at, -20);
    const float size = 0.25f + next() * 0.45f;
    star.getComponent<engine::SpriteRenderer>()->setSize({size, size});
    auto& anim = star.addComponent<engine::AnimationController>(shine);
    anim.speed = 0.6f + next();
  }
}

engine::SceneObject& backdrop(engine::SceneObject& cameraObject, float viewHalfHeight, uint32_t seed) {
  auto& sky = child(cameraObject, "StarryBackdrop", {0, 0, -cameraObject.localPosition().z + 1});
  sky.setTag(kSceneryTag);
  auto& scatter = sky.addComponent<engine::SpriteScatter>(spriteNamed(cameraObject.engine(), "Star"));
  scatter.setSortingOrder(-30);  // behind the field's stars and every space object
  auto& backdrop = sky.addComponent<StarBackdrop>();
  backdrop.referenceHalfHeight = viewHalfHeight;
  SkyRandom random(seed);
  int depth = 0;
  for (const BackdropLayer& layer : kBackdropLayers) {
    backdrop.drift.push_back(layer.drift);
    for (int i = 0; i < layer.count; ++i) {
      StarBackdrop::BackdropStar star;
      star.at = {random.next(), random.next()};
      // Most stars small, a few big: the square of a uniform number leans to the small end.
      const float t = random.next();
      star.size = layer.minSize + t * t * (layer.maxSize - layer.minSize);
      star.tint = kStarlight[static_cast<size_t>(random.next() * 3.999f)];
      star.tint.a = random.between(layer.minAlpha, layer.maxAlpha);
      star.depth = depth;
      if (random.next() < layer.twinklers) {
        star.twinkle = random.between(0.35f, 0.7f);
        star.twinkleRate = random.between(0.8f, 2.2f);
        star.phase = random.between(0, 6.2832f);
      }
      backdrop.stars.push_back(star);
    }
    ++depth;
  }
  return sky;
}

}  // namespace content::sky
