#pragma once
// A small anti-aliased rasteriser for the procedural art: shapes are distance functions in
// pixels, filled with a colour (or a colour per point) and blended over what is there.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/math.h"

namespace engine {

struct Sprite;

/// Signed distance in pixels from a point to a shape: negative inside.
using Distance = std::function<float(Vec2)>;
/// Colour of a shape at a point (for gradients).
using Shade = std::function<Rgba(Vec2)>;

/// Distance to a circle.
Distance circle(Vec2 centre, float radius);
/// Distance to an axis-aligned ellipse (close to exact near its outline, which is what edges need).
Distance ellipse(Vec2 centre, float radiusX, float radiusY);
/// Distance to a rectangle with rounded corners, given by its centre and half size.
Distance roundRect(Vec2 centre, Vec2 halfSize, float cornerRadius);
/// Distance to a thick line with round ends.
Distance capsule(Vec2 a, Vec2 b, float radius);
/// Distance to a thick line through several points, with round joints.
Distance polyline(std::vector<Vec2> points, float radius);
/// Distance to a simple polygon (either winding).
Distance polygon(std::vector<Vec2> points);
/// Distance to a ring: the band of `thickness` around a circle of `radius`.
Distance ring(Vec2 centre, float radius, float thickness);
/// Inside both shapes.
Distance intersect(Distance a, Distance b);
/// Inside the first and outside the second.
Distance subtract(Distance a, Distance b);
/// Inside either shape.
Distance unite(Distance a, Distance b);

/// A colour made lighter (amount > 0, towards white) or darker (amount < 0, towards black).
Rgba shadeOf(Rgba c, float amount);
/// The same colour with alpha multiplied.
Rgba withAlpha(Rgba c, float alpha);
/// A straight blend of two colours.
Rgba mix(Rgba a, Rgba b, float t);

/// An RGBA image being painted; rows top to bottom, y grows downwards.
class PixelCanvas {
 public:
  /// A transparent canvas (sizes below 1 count as 1).
  PixelCanvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Centre of the canvas in pixels.
  Vec2 centre() const { return {width_ * 0.5f, height_ * 0.5f}; }
  /// Half the shorter side: the radius of the largest centred circle.
  float radius() const { return 0.5f * static_cast<float>(width_ < height_ ? width_ : height_); }

  /// Fills a shape with one colour; `softness` widens the edge (pixels) for glows.
  void fill(const Distance& shape, Rgba colour, float softness = 1.0f);
  /// Fills a shape with a colour that varies over it.
  void fill(const Distance& shape, const Shade& shade, float softness = 1.0f);
  /// Fills the shape's outline band of `width` pixels.
  void stroke(const Distance& shape, float width, Rgba colour);

  /// Blends another canvas over this one, moved by (dx, dy); with `solid`, in that colour (its alpha scales).
  void composite(const PixelCanvas& layer, int dx, int dy, std::optional<Rgba> solid = std::nullopt);

  /// Non-premultiplied RGBA bytes, rows top to bottom.
  std::vector<uint8_t> bytes() const;
  /// The colour of one pixel (tests and checks).
  Rgba pixel(int x, int y) const;

 private:
  void blend(int x, int y, Rgba c, float coverage);
  int width_, height_;
  std::vector<Rgba> pixels_;
};

/// A canvas of width × height pixels with `sprite`'s drawing on it (a soft rounded rectangle
/// in its colour when it has none: never nothing).
PixelCanvas paintSprite(const Sprite& sprite, int width, int height);

}  // namespace engine
