#pragma once
// Turns sprites into textures: paints each sprite's drawing (a recipe of the game's content,
// see engine/art.h) once per look and size with the primitives of engine/pixel_canvas.h,
// and keeps the texture. It knows no drawing of its own.

#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/art.h"
#include "engine/pixel_canvas.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

/// Paints sprites into textures of one renderer and keeps them.
///
/// A big size of a look already painted at another size (art growing on screen) is painted on
/// a helper thread; until it is ready the other size stands in, so that a growing picture never
/// holds up a frame.
class Painter {
 public:
  /// A painter making textures for `renderer` (which must outlive it).
  explicit Painter(SDL_Renderer& renderer) : renderer_(renderer) {}
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  /// The texture of `sprite` drawn at about pixelWidth × pixelHeight (or, while that size is
  /// painted on the helper, at another size); null if SDL fails, or while noting when it is not
  /// painted yet.
  SDL_Texture* texture(const Sprite& sprite, float pixelWidth, float pixelHeight);
  /// Paints `sprite` at about pixelWidth × pixelHeight on the helper, after whatever frames
  /// are waiting for, ahead of its being asked for (the art of a screen not shown yet).
  void paintAhead(const Sprite& sprite, float pixelWidth, float pixelHeight);
  /// The texture of `sprite` at about pixelWidth × pixelHeight if it is painted already, else null.
  SDL_Texture* painted(const Sprite& sprite, float pixelWidth, float pixelHeight) const;
  /// Keeps what the helper has painted since; false when there was nothing.
  bool takePainted();
  /// Whether the helper has sizes still to paint.
  bool painting() const;
  /// While on, a texture not painted yet is only noted, for paintNoted().
  void setNoting(bool on) { noting_ = on; }
  /// Paints every noted texture, side by side on the processor's cores; false when none was noted.
  bool paintNoted();
  /// What is told the pixels of each big texture painted (ARGB, rows top to bottom, as the
  /// texture holds them), so that they need not be read back from it.
  using PixelsHandler = std::function<void(SDL_Texture&, std::vector<uint32_t> argb, int width, int height)>;
  void handPixelsTo(PixelsHandler handler) { handPixels_ = std::move(handler); }
  /// Number of textures kept.
  size_t cachedCount() const { return cache_.size(); }
  /// Drops every texture (the renderer was reset).
  void clear() { cache_.clear(); }

  /// The side in pixels a drawing of `pixels` on screen is painted at: steps of powers of two.
  static int sizeBucket(float pixels);
  /// Sizes with a longer side from this on are painted on the helper when another size can stand in.
  static constexpr int kHelperFromSide = 512;

 private:
  struct Noted {  // a size to paint, and what it was painted into
    std::string key;
    Sprite sprite;
    int width, height;
    std::vector<uint32_t> pixels;  // ARGB
    bool ahead = false;            // painted before it is asked for
  };
  struct Sized {  // a drawing's size on screen, the size it is painted at, and its keys
    float w, h;
    int side, tw, th;
    std::string look, key;
  };
  static Sized sized(const Sprite& sprite, float pixelWidth, float pixelHeight);
  SDL_Texture* made(const std::string& key, const Sprite& sprite, std::vector<uint32_t> argb, int width, int height);
  SDL_Texture* keep(const std::string& key, TexturePtr made, const Sprite& sprite);
  SDL_Texture* standIn(const std::string& look, float w, float h, int side) const;
  void paintOnHelper(std::string key, const Sprite& sprite, int width, int height, bool ahead = false);
  void help(std::stop_token stop);

  SDL_Renderer& renderer_;
  std::unordered_map<std::string, TexturePtr> cache_;
  std::vector<Noted> noted_;
  bool noting_ = false;
  PixelsHandler handPixels_;

  mutable std::mutex mutex_;  // guards the helper's queue and what it painted
  std::condition_variable_any wake_;
  std::deque<Noted> queued_;
  std::vector<Noted> painted_;
  std::unordered_set<std::string> onHelper_;  // keys queued or being painted (main thread only)
  std::jthread helper_;  // last: stopped and joined before the rest goes
};

/// A texture made from a painted canvas (null when SDL fails).
TexturePtr makeTexture(SDL_Renderer& renderer, const PixelCanvas& canvas);
/// A blended, filtered texture with a copy of `pixels` (null when SDL fails).
TexturePtr makeTexture(SDL_Renderer& renderer, SDL_Surface& pixels);

}  // namespace engine::sdl
