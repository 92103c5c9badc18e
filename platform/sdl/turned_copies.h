#pragma once
// SDL's software renderer turns a texture, and stretches one that the screen's edge cuts,
// through scratch surfaces the size of the whole copy: allocated, cleared and filtered again on
// every copy, however little of it shows (a backdrop four times the screen, a burst that spins).
// Such copies are resampled here instead, in one pass from the art's pixels to just the part
// on screen, into textures kept between frames: a copy that stays put is not made again, and
// one that moves reuses the same memory. Where the surface the renderer draws into is known,
// they are blended straight into it, on several cores: a copy that moves is resampled and
// blended in one pass, one that stays put is kept and blended again.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/work_crew.h"

namespace engine::sdl {

class TurnedCopies {
 public:
  /// Makes copies with `renderer`, which must outlive this.
  explicit TurnedCopies(SDL_Renderer& renderer);

  /// What to copy, pixel for pixel and blended, to put a made copy on screen.
  struct Made {
    SDL_Texture* texture;
    SDL_Rect part;      // of texture
    SDL_Rect onScreen;  // the same size as part
  };

  /// `source`'s `part` stretched to `dst`, mirrored across when `mirrored`, turned `degrees`
  /// clockwise about its centre and tinted, as SDL_RenderCopyEx draws it, cut to a screen of
  /// `screenW` × `screenH`. Empty when nothing of it shows or it cannot be made here (an untagged
  /// texture, SDL failing, too much memory): copy it directly then.
  std::optional<Made> copy(SDL_Texture& source, const SDL_Rect& part, const SDL_Rect& dst, double degrees, bool mirrored,
                           SDL_Color tint, int screenW, int screenH);
  /// The same copy blended straight into `target`, the surface the renderer draws into, with
  /// what the renderer was asked to draw before already in it (SDL_RenderFlush): pixel for pixel
  /// what SDL's blend of copy()'s texture gives. False when it cannot be drawn here (as copy(),
  /// or a surface that is not 32-bit RGB): copy it then.
  bool draw(SDL_Surface& target, SDL_Texture& source, const SDL_Rect& part, const SDL_Rect& dst, double degrees,
            bool mirrored, SDL_Color tint);
  /// The pixels `texture` was made of (ARGB, straight alpha, rows top to bottom), kept as read
  /// back would give them, while there is room; forgotten as art not turned lately is.
  void adopt(SDL_Texture& texture, std::vector<uint32_t> argb, int w, int h);
  /// Ends a frame: copies not asked for in it go back to the spares, art not turned lately is forgotten.
  void endFrame();
  /// Whether pixels may be done several at a time where the processor can (for checks and
  /// benchmarks: the result is the same).
  static void allowWide(bool allow);
  /// Copies kept now (for checks).
  size_t size() const { return copies_.size(); }

 private:
  struct Key {
    uintptr_t source;
    SDL_Rect part, dst;
    double degrees;
    bool mirrored;
    uint32_t tint;
    int screenW, screenH;
    bool operator==(const Key& k) const;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Texture {  // a streaming texture, perhaps larger than what it holds
    TexturePtr texture;
    int w = 0, h = 0;
    uint64_t spareSince = 0;
  };
  struct Copy {
    Texture texture;               // what copy() made, for SDL to blend
    std::vector<uint32_t> pixels;  // what draw() keeps once the copy stays put, to blend by hand
    SDL_Rect onScreen;
    uint64_t lastFrame;
  };
  struct Art {  // a source texture's pixels, read back once
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    uint64_t lastFrame = 0;
    double reach = 0;  // texels from the centre within which every texel not clear lies
  };

  struct Plan;  // how to resample one copy
  std::optional<Plan> planOf(SDL_Texture& source, const SDL_Rect& part, const SDL_Rect& dst, double degrees, bool mirrored,
                             SDL_Color tint, int screenW, int screenH);
  // Writes the copy's pixels at out (its top-left pixel, rows `pitch` bytes apart), or blends them in.
  void resample(const Plan& plan, uint8_t* out, int pitch, bool blend);
  void blendKept(const Copy& copy, SDL_Surface& target);
  void dropPixels(Copy& copy);
  const Art* artOf(SDL_Texture& source, uintptr_t tag);
  std::optional<Texture> spareOf(int w, int h);
  static size_t bytesOf(const Texture& t) { return size_t(t.w) * size_t(t.h) * 4; }

  SDL_Renderer& renderer_;
  std::unordered_map<Key, Copy, KeyHash> copies_;
  std::unordered_map<uintptr_t, Art> art_;
  std::vector<Texture> spares_;
  struct Span {  // a row's columns inside the copy, and where the first column is in the rectangle
    int c0, c1;
    int from;  // where the row enters the rectangle: c0 is later where the art is clear before it
    double lx0, ly0;
  };
  std::vector<Span> spans_;  // reused: each row's columns inside the copy
  uint64_t frame_ = 1;
  size_t bytes_ = 0;  // of every texture, kept copy and art
  std::unique_ptr<WorkCrew> crew_;  // shares out big copies
};

}  // namespace engine::sdl
