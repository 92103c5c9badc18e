#include "game/world/star_backdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"

namespace {

float wrapped(float x) { return x - std::floor(x); }

}  // namespace

engine::Camera* StarBackdrop::viewingCamera() {
  if (engine::SceneObject* up = object().parent())
    if (auto* cam = up->getComponent<engine::Camera>()) return cam;
  return engine::Camera::main(engine());
}

void StarBackdrop::onFrame() {
  auto* scatter = object().getComponent<engine::SpriteScatter>();
  engine::Camera* cam = viewingCamera();
  if (!scatter || !cam) return;
  const float halfHeight = cam->viewHalfHeight();
  if (!(halfHeight > 0) || !std::isfinite(halfHeight)) return;

  // The foreground moves by the camera's travel over the view's height; a layer by its share of that.
  const engine::Vec2 at = cam->object().position().xy();
  if (!started_ || offsets_.size() != drift.size()) {
    offsets_.assign(drift.size(), engine::Vec2{0, 0});
    lastCamera_ = at;
    started_ = true;
  }
  const engine::Vec2 travel = (at - lastCamera_) / (2 * halfHeight);
  lastCamera_ = at;
  const float tileW = std::max(tileAspect, cam->aspect()) + 2 * margin, tileH = 1 + 2 * margin;
  for (size_t d = 0; d < drift.size(); ++d) {
    engine::Vec2& o = offsets_[d];
    // Kept within one tile, so a long flight never loses precision.
    o = {wrapped(o.x + travel.x * drift[d] / tileW), wrapped(o.y + travel.y * drift[d] / tileH)};
  }

  // Twinkles follow real time, so the sky still breathes while a panel pauses the game.
  now_ = static_cast<float>(std::fmod(engine().time().unscaledTime(), 3600.0));
  tile_ = {tileW, tileH};
  viewHeight_ = 2 * halfHeight;
  grow_ = halfHeight / referenceHalfHeight;
  // The points are placed only when read (a drawn frame): headless, nothing reads them.
  scatter->fillOnRead(*this, [](engine::Component& self, std::vector<engine::SpriteScatter::Point>& points) {
    static_cast<StarBackdrop&>(self).fill(points);
  });
}

void StarBackdrop::onDisabled() {
  // What the points were to show is settled before anything here can change.
  if (auto* scatter = object().getComponent<engine::SpriteScatter>()) scatter->points();
}

void StarBackdrop::fill(std::vector<engine::SpriteScatter::Point>& points) const {
  points.resize(stars.size());
  for (size_t i = 0; i < stars.size(); ++i) {
    const BackdropStar& s = stars[i];
    const engine::Vec2 o = s.depth >= 0 && static_cast<size_t>(s.depth) < offsets_.size()
                               ? offsets_[static_cast<size_t>(s.depth)]
                               : engine::Vec2{0, 0};
    const float x = (wrapped(s.at.x - o.x) - 0.5f) * tile_.x, y = (wrapped(s.at.y - o.y) - 0.5f) * tile_.y;
    float shine = 1;
    if (s.twinkle > 0) {
      const float wave = 0.5f + 0.5f * std::sin(now_ * s.twinkleRate + s.phase);
      shine = 1 - std::clamp(s.twinkle, 0.0f, 1.0f) * std::round(wave * kBrightnessSteps) / kBrightnessSteps;
    }
    auto& p = points[i];
    p.position = {x * viewHeight_, y * viewHeight_};
    p.size = s.size * grow_;
    p.tint = {s.tint.r, s.tint.g, s.tint.b, s.tint.a * shine};
  }
}
