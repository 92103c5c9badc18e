#pragma once
// SDL's software renderer stretches a texture on every copy (through a scratch surface) and
// tints it pixel by pixel. Art that keeps its size and tint from one frame to the next is
// stretched and tinted once into a texture of its size on screen, then copied pixel for pixel:
// the same pixels, for a fraction of the work.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

/// Gives a texture a number of its own, never reused, so caches can tell it from a later
/// texture at the same address.
void tagTexture(SDL_Texture& texture);

class ScaledCopies {
 public:
  /// Prepares copies with `renderer`, which must outlive this.
  explicit ScaledCopies(SDL_Renderer& renderer) : renderer_(renderer) {}

  /// `source`'s `part` stretched to w × h and tinted, once the same copy was also asked for
  /// in the previous frame; null before that, or for an untagged texture (copy it directly).
  SDL_Texture* prepared(SDL_Texture& source, const SDL_Rect& part, int w, int h, SDL_Color tint);
  /// Ends a frame: copies not asked for lately are dropped.
  void endFrame();
  /// Copies kept now.
  size_t size() const { return copies_.size(); }

 private:
  struct Key {
    uintptr_t source;
    int x, y, partW, partH, w, h;
    uint32_t tint;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Copy {
    TexturePtr texture;  // null while only asked for once
    uint64_t lastFrame = 0;
  };

  SDL_Renderer& renderer_;
  std::unordered_map<Key, Copy, KeyHash> copies_;
  uint64_t frame_ = 1;
  size_t bytes_ = 0;
};

}  // namespace engine::sdl
