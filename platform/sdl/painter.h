#pragma once
// Procedural art: the game ships no image files, so every sprite names a drawing that is
// painted here, once per look and size, and kept as a texture.
//
// Art keys (Sprite.art) and what they read: `color` is Sprite.color, `accent` Sprite.accent,
// parameters are Sprite.parameters. Every drawing fills its rectangle (the sprite's size),
// keeps transparent corners, and points up where it has a direction.
//
//   "planet"        round body in color with soft light; "bands" (count, default 0) stripes in
//                   accent; else "land" 1 accent continents and white caps; else accent craters
//                   ("craters" 1 says so outright); "rings" 1 adds a ring (behind and in front
//                   of the body) in accent
//   "sun"           glowing sun: color body, accent rays and halo, a smiling face
//   "space-centre"  space station: color hub, accent solar wings, blinking-light dots
//   "hull"          rocket body: color hull, accent nose and fins, a round window;
//                   "variant" 1..6 changes nose, stripes and windows
//   "exhaust"       flame pointing down: color outer flame, accent core
//   "side-rocket"   small booster: color body, accent nose and fin
//   "tank"          fuel tank: color body, accent bands; "variant" 1..6 changes the bands
//   "coin"          gold coin with a star: color face, accent rim
//   "fuel"          fuel can with a drop: color can, accent drop
//   "rock"          lumpy space rock: color stone, accent craters; "variant" 0..3 its outline
//   "flying-rocket" small rocket with a flame: color body, accent fins and flame
//   "star"          five-pointed twinkle with a glow in color
//   "gauge-frame"   rounded bar frame: color border, accent (darkened) inside
//   "gauge-fill"    rounded bar in color with a light top edge
//   "button"        round button in color with a rim, white icon by "icon":
//                   0 none, 1 left arrow, 2 right arrow, 3 turbo lightning, 4 pause, 5 map,
//                   6 zoom in, 7 zoom out, 8 close, 9 play, 10 restart, 11 home, 12 sound, 13 music
//   "panel"         rounded rectangle in color with an accent border
//   "arrow"         pointer arrow pointing up: color fill, accent outline
//   "badge"         medal: color disc with an accent star and ribbons
//   "guide"         the guide's friendly face: color head, accent cheeks and antenna
//   "ramp"          launch tower and platform: color frame, accent stripes
//   "bar"           plain rounded bar in color
// Any other key (or none) paints a soft rounded rectangle in color: never nothing.

#include <SDL.h>

#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/art.h"
#include "platform/sdl/pixel_canvas.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

/// Paints the drawing of `sprite` on a canvas of width × height pixels.
PixelCanvas paintArt(const Sprite& sprite, int width, int height);

/// True for the art keys that have a drawing of their own.
bool isKnownArt(const std::string& art);

/// Paints sprites into textures of one renderer and keeps them.
class Painter {
 public:
  /// A painter making textures for `renderer` (which must outlive it).
  explicit Painter(SDL_Renderer& renderer) : renderer_(renderer) {}

  /// The texture of `sprite` drawn at about pixelWidth × pixelHeight; null only if SDL fails.
  SDL_Texture* texture(const Sprite& sprite, float pixelWidth, float pixelHeight);
  /// Number of textures kept.
  size_t cachedCount() const { return cache_.size(); }
  /// Drops every texture (the renderer was reset).
  void clear() { cache_.clear(); }

  /// The side in pixels a drawing of `pixels` on screen is painted at: steps of powers of two.
  static int sizeBucket(float pixels);

 private:
  SDL_Renderer& renderer_;
  std::unordered_map<std::string, TexturePtr> cache_;
};

/// A texture made from a painted canvas (null when SDL fails).
TexturePtr makeTexture(SDL_Renderer& renderer, const PixelCanvas& canvas);

}  // namespace engine::sdl
