/*
 * Builds shapes as callable distance functions and turns them into blended pixels. The shape
 * makers return closures that own their parameters, so shapes can be nested and outlive the call
 * that made them. A fill samples the shape at pixel centres, turns distance into coverage and
 * hands the colour to blend, which stroke reaches through fill and composite calls directly. Paint
 * lands on what is already there, so later calls cover earlier ones, and bytes converts the result
 * at the end.
 */
#include "engine/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/art.h"

namespace engine {

namespace {

// Projects p onto the segment and clamps the position h to 0..1, so points beyond an end measure
// to that end. When a equals b, h stays 0 and the result is the distance to a point.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a, ba = b - a;
  const float len2 = dot(ba, ba);
  const float h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return (pa - ba * h).length();
}

}  // namespace

Distance circle(Vec2 centre, float radius) {
  return [=](Vec2 p) { return (p - centre).length() - radius; };
}

Distance ellipse(Vec2 centre, float radiusX, float radiusY) {
  // The floor on both radii keeps the divisions below finite for a flat ellipse.
  const float rx = std::max(radiusX, 0.01f), ry = std::max(radiusY, 0.01f);
  return [=](Vec2 p) {
    const Vec2 q{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
    const float k = q.length();
    // Scaled by the local stretch so the edge stays about one pixel wide all round.
    const Vec2 g{q.x / rx, q.y / ry};
    const float gl = g.length();
    // With radii 10 and 5, a point 12 right of the centre gives k = 1.2 and gl = 0.12, so 0.2 *
    // 1.2 / 0.12 = 2 pixels outside. At the exact centre gl is 0, and the smaller radius stands in
    // as the depth.
    return gl > 0 ? (k - 1.0f) * k / gl : -std::min(rx, ry);
  };
}

Distance roundRect(Vec2 centre, Vec2 halfSize, float cornerRadius) {
  const float r = std::clamp(cornerRadius, 0.0f, std::min(halfSize.x, halfSize.y));
  return [=](Vec2 p) {
    // Measures from an inner box shrunk by r, which the final "- r" grows back with round corners.
    // With half size 10 by 6 and r = 2, a point 10 right of the centre gives d = (2, -4) and a
    // distance of 0.
    const Vec2 d{std::fabs(p.x - centre.x) - halfSize.x + r, std::fabs(p.y - centre.y) - halfSize.y + r};
    const Vec2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return outside.length() + std::min(std::max(d.x, d.y), 0.0f) - r;
  };
}

Distance capsule(Vec2 a, Vec2 b, float radius) {
  return [=](Vec2 p) { return segmentDistance(p, a, b) - radius; };
}

Distance polyline(std::vector<Vec2> points, float radius) {
  return [pts = std::move(points), radius](Vec2 p) {
    float d = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, segmentDistance(p, pts[i], pts[i + 1]));
    // A single point has no segment, so it becomes a round dot; with no points d stays huge and
    // nothing is drawn.
    if (pts.size() == 1) d = (p - pts[0]).length();
    return d - radius;
  };
}

Distance polygon(std::vector<Vec2> points) {
  return [pts = std::move(points)](Vec2 p) {
    if (pts.size() < 3) return std::numeric_limits<float>::max();
    float d = std::numeric_limits<float>::max();
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      d = std::min(d, segmentDistance(p, pts[j], pts[i]));
      const Vec2 a = pts[i], b = pts[j];
      // Even-odd test: each edge crossed to the right of p flips the flag. Horizontal edges fail
      // the first condition, so the division never sees a zero height.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -d : d;
  };
}

Distance ring(Vec2 centre, float radius, float thickness) {
  return [=](Vec2 p) { return std::fabs((p - centre).length() - radius) - thickness * 0.5f; };
}

Distance intersect(Distance a, Distance b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

Distance subtract(Distance a, Distance b) {
  // Negating b swaps its inside and outside, so the maximum is negative only within a and beyond
  // b.
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

Distance unite(Distance a, Distance b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

// The target keeps c's alpha, so only the colour moves; mix clamps amounts beyond 1 or -1 to pure
// white or black.
Rgba shadeOf(Rgba c, float amount) {
  if (amount >= 0) return mix(c, Rgba{1, 1, 1, c.a}, amount);
  return mix(c, Rgba{0, 0, 0, c.a}, -amount);
}

Rgba withAlpha(Rgba c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

Rgba mix(Rgba a, Rgba b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

PixelCanvas::PixelCanvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), Rgba{0, 0, 0, 0}) {}

// Does no bounds check: x and y must lie on the canvas, which the loops in fill and composite
// ensure.
void PixelCanvas::blend(int x, int y, Rgba c, float coverage) {
  const float a = clamp01(c.a * coverage);
  if (a <= 0) return;
  Rgba& d = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  // Half-opaque paint over a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75, with the new colour
  // weighing two thirds.
  const float out = a + d.a * (1 - a);
  if (out <= 0) return;
  // Straight-alpha "over": the colours are weighted by how much each layer shows.
  d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
  d.a = out;
}

void PixelCanvas::fill(const Distance& shape, Rgba colour, float softness) {
  fill(shape, [colour](Vec2) { return colour; }, softness);
}

void PixelCanvas::fill(const Distance& shape, const Shade& shade, float softness) {
  // The floor also keeps the coverage division away from zero.
  const float soft = std::max(softness, 0.5f);
  constexpr int kTile = 8;
  // Distances grow at most as fast as the point moves, so a tile whose centre is far enough
  // outside cannot be touched (with slack for the shapes whose distance is approximate).
  const float skip = 1.5f * 0.7072f * kTile + soft + 1.0f;
  for (int ty = 0; ty < height_; ty += kTile)
    for (int tx = 0; tx < width_; tx += kTile) {
      const int ey = std::min(ty + kTile, height_), ex = std::min(tx + kTile, width_);
      const Vec2 mid{0.5f * static_cast<float>(tx + ex), 0.5f * static_cast<float>(ty + ey)};
      // At softness 1 the limit is about 10.5 pixels, while the farthest pixel centre in a full
      // tile is about 5 from mid.
      if (shape(mid) > skip) continue;
      for (int y = ty; y < ey; ++y)
        for (int x = tx; x < ex; ++x) {
          const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
          // The fade is centred on the outline: at softness 1, distance 0 gives half coverage,
          // -0.5 gives full and 0.5 gives none.
          const float coverage = clamp01(0.5f - shape(p) / soft);
          if (coverage > 0) blend(x, y, shade(p), coverage);
        }
    }
}

void PixelCanvas::stroke(const Distance& shape, float width, Rgba colour) {
  const float half = width * 0.5f;
  // Capturing the shape by reference is sound because fill finishes with the closure before this
  // returns.
  fill([&shape, half](Vec2 p) { return std::fabs(shape(p)) - half; }, colour);
}

void PixelCanvas::composite(const PixelCanvas& layer, int dx, int dy, std::optional<Rgba> solid) {
  for (int y = std::max(0, dy); y < std::min(height_, layer.height_ + dy); ++y)
    for (int x = std::max(0, dx); x < std::min(width_, layer.width_ + dx); ++x) {
      const Rgba p = layer.pixel(x - dx, y - dy);
      if (p.a <= 0) continue;
      // The layer's alpha goes in as coverage with a colour alpha of 1, so it is not multiplied in
      // twice.
      if (solid) blend(x, y, {solid->r, solid->g, solid->b, 1}, p.a * solid->a);
      else blend(x, y, {p.r, p.g, p.b, 1}, p.a);
    }
}

std::vector<uint8_t> PixelCanvas::bytes() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  for (size_t i = 0; i < pixels_.size(); ++i) {
    out[i * 4 + 0] = byte(pixels_[i].r);
    out[i * 4 + 1] = byte(pixels_[i].g);
    out[i * 4 + 2] = byte(pixels_[i].b);
    out[i * 4 + 3] = byte(pixels_[i].a);
  }
  return out;
}

Rgba PixelCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

PixelCanvas paintSprite(const Sprite& sprite, int width, int height) {
  PixelCanvas canvas(width, height);
  if (sprite.drawing) {
    sprite.drawing(canvas, sprite);
  } else {
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    // The one-pixel inset leaves room for the edge, which at softness 1.5 fades out 0.75 pixels
    // past the outline.
    canvas.fill(roundRect(canvas.centre(), {w * 0.5f - 1, h * 0.5f - 1}, std::min(w, h) * 0.22f), sprite.color, 1.5f);
  }
  return canvas;
}

}  // namespace engine
