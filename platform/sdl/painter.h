#pragma once
// Turns sprites into textures: paints each sprite's drawing (a recipe of the game's content,
// see engine/art.h) once per look and size with the primitives of engine/pixel_canvas.h,
// and keeps the texture. It knows no drawing of its own.

#include <SDL.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/art.h"
#include "engine/pixel_canvas.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

/// Paints sprites into textures of one renderer and keeps them.
class Painter {
 public:
  /// A painter making textures for `renderer` (which must outlive it).
  explicit Painter(SDL_Renderer& renderer) : renderer_(renderer) {}

  /// The texture of `sprite` drawn at about pixelWidth × pixelHeight; null if SDL fails, or
  /// while noting when it is not painted yet.
  SDL_Texture* texture(const Sprite& sprite, float pixelWidth, float pixelHeight);
  /// While on, a texture not painted yet is only noted, for paintNoted().
  void setNoting(bool on) { noting_ = on; }
  /// Paints every noted texture, side by side on the processor's cores; false when none was noted.
  bool paintNoted();
  /// Number of textures kept.
  size_t cachedCount() const { return cache_.size(); }
  /// Drops every texture (the renderer was reset).
  void clear() { cache_.clear(); }

  /// The side in pixels a drawing of `pixels` on screen is painted at: steps of powers of two.
  static int sizeBucket(float pixels);

 private:
  struct Noted {
    std::string key;
    Sprite sprite;
    int width, height;
  };
  SDL_Texture* keep(const std::string& key, TexturePtr made, const Sprite& sprite);

  SDL_Renderer& renderer_;
  std::unordered_map<std::string, TexturePtr> cache_;
  std::vector<Noted> noted_;
  bool noting_ = false;
};

/// A texture made from a painted canvas (null when SDL fails).
TexturePtr makeTexture(SDL_Renderer& renderer, const PixelCanvas& canvas);
/// A blended, filtered texture with a copy of `pixels` (null when SDL fails).
TexturePtr makeTexture(SDL_Renderer& renderer, SDL_Surface& pixels);

}  // namespace engine::sdl
