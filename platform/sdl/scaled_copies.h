#pragma once
// SDL's software renderer stretches a texture on every copy (through a scratch surface) and
// tints it pixel by pixel. Art that keeps its size and tint from one frame to the next is
// stretched and tinted once into a texture of its size on screen, then copied pixel for pixel:
// the same pixels, for a fraction of the work.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/spanned_picture.h"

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
  /// The same copy blended straight into `target`, the surface the renderer draws into, with
  /// its top-left pixel at (x, y) and what the renderer was asked to draw before already in it
  /// (SDL_RenderFlush): pixel for pixel what SDL's blend of prepared()'s texture gives, or for a
  /// small copy not prepared yet (a tint that changes every frame), what SDL's tinted copy of
  /// `source` gives. False where neither is done here, or for a surface that is not 32-bit
  /// (A)RGB (draw with prepared() then: the copy counts as asked for).
  bool blend(SDL_Surface& target, SDL_Texture& source, const SDL_Rect& part, int x, int y, int w, int h, SDL_Color tint);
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
    SpannedPicture picture;  // the texture's pixels, once blended by hand
    uint64_t lastFrame = 0;
  };
  struct Stretched {  // a part of a texture stretched by SDL, untinted
    std::vector<uint32_t> argb;
    uint64_t lastFrame = 0;
  };
  // Small copies are prepared and tinted here, from SDL's stretch of their art.
  static bool small(int w, int h) { return w * h <= kSmallPixels; }
  static constexpr int kSmallPixels = 128 * 128;
  Copy* prepare(SDL_Texture& source, const SDL_Rect& part, int w, int h, SDL_Color tint, bool byHand);
  const std::vector<uint32_t>* stretched(SDL_Texture& source, uintptr_t tag, const SDL_Rect& part, int w, int h);

  SDL_Renderer& renderer_;
  std::unordered_map<Key, Copy, KeyHash> copies_;
  std::unordered_map<Key, Stretched, KeyHash> stretched_;  // keyed without a tint
  uint64_t frame_ = 1;
  size_t bytes_ = 0;         // of the textures
  size_t pictureBytes_ = 0;  // of the pictures blended by hand and the stretched art
};

}  // namespace engine::sdl
