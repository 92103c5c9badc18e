#pragma once
// SDL's software blend reads and weighs every pixel of a copy, the clear margins and the solid
// middle alike. Most art on screen keeps its size and tint from frame to frame: its rows are
// cut once into runs, and each frame the clear runs are skipped, the solid ones copied and only
// the see-through edges blended, four pixels at a time, the rows of big pictures on several
// cores. The pixels that land are SDL's blend's, to the bit.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

class WorkCrew;

class SpannedPicture {
 public:
  SpannedPicture() = default;
  /// w × h pixels of straight-alpha ARGB8888, rows one after the other.
  SpannedPicture(std::vector<uint32_t> argb, int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ <= 0 || h_ <= 0; }
  /// Memory held, in bytes.
  size_t bytes() const { return pixels_.size() * 4 + runs_.size() * sizeof(Run) + rows_.size() * 4; }
  /// Pixels that are copied or blended (not clear) when all of it shows.
  size_t drawnPixels() const { return drawn_; }

  /// Blends the picture with its top-left pixel at (x, y) into `target`, cut to its edges, as
  /// SDL_BlitSurface of the same pixels with SDL_BLENDMODE_BLEND does; big pictures share their
  /// rows out to `crew` when given. False for a surface that is not 32-bit (A)RGB in memory.
  bool blendInto(SDL_Surface& target, int x, int y, WorkCrew* crew = nullptr) const;

  /// Whether target can be blended into.
  static bool blendable(const SDL_Surface& target);
  /// Whether pixels may be done several at a time where the processor can (for checks and
  /// benchmarks: the result is the same).
  static void allowWide(bool allow);

 private:
  enum class Kind : uint8_t { Copy, Blend };
  struct Run {  // columns [x, x + n) of a row, clear columns between runs skipped
    int32_t x, n;
    Kind kind;
  };
  void blendRows(SDL_Surface& target, int x, int y, int r0, int r1, int c0, int c1) const;

  std::vector<uint32_t> pixels_;
  std::vector<Run> runs_;
  std::vector<uint32_t> rows_;  // row r's runs are runs_[rows_[r]] up to runs_[rows_[r + 1]]
  int w_ = 0, h_ = 0;
  size_t drawn_ = 0;
};

}  // namespace engine::sdl
