#include "platform/sdl/spanned_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_blend.h"
#include "platform/sdl/work_crew.h"

namespace engine::sdl {

namespace {

// Clear or solid stretches shorter than this are blended with their neighbours: a run costs
// more to start than a few pixels cost to blend.
constexpr int kMinRun = 8;
// Pictures with more pixels to draw than this share their rows out; rows go in bands of at least kSpannedBand.
constexpr size_t kSpannedShareFrom = 96 * 1024;
constexpr int kSpannedBand = 16;

bool wideSpans = true;

#if defined(__x86_64__)
// The first n / 8 * 8 pixels of a run; returns how many it did.
[[gnu::target("avx2")]] int blendRunBy8(uint32_t* __restrict to, const uint32_t* __restrict from, int n) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    if (_mm256_testz_si256(p, _mm256_set1_epi32(static_cast<int32_t>(0xff000000u)))) continue;  // all clear
    auto* at = reinterpret_cast<__m256i*>(to + x);
    _mm256_storeu_si256(at, sdlBlend8(_mm256_loadu_si256(at), p));
  }
  return x;
}

const bool hasAvx2ForSpans = __builtin_cpu_supports("avx2");
#endif

void blendRun(uint32_t* __restrict to, const uint32_t* __restrict from, int n) {
  int x = 0;
#if defined(__x86_64__)
  if (wideSpans && hasAvx2ForSpans) x = blendRunBy8(to, from, n);
  if (wideSpans)
    for (; x + 4 <= n; x += 4) {
      auto* at = reinterpret_cast<__m128i*>(to + x);
      _mm_storeu_si128(at, sdlBlend4(_mm_loadu_si128(at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x))));
    }
#endif
  for (; x < n; ++x) to[x] = sdlBlend(to[x], from[x]);
}

}  // namespace


void SpannedPicture::allowWide(bool allow) { wideSpans = allow; }

bool SpannedPicture::blendable(const SDL_Surface& s) {
  const SDL_PixelFormat* f = s.format;
  return f && f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u && f->Bmask == 0x000000ffu &&
         (f->Amask == 0 || f->Amask == 0xff000000u) && s.pixels && !SDL_MUSTLOCK(&s);
}

SpannedPicture::SpannedPicture(std::vector<uint32_t> argb, int w, int h) {
  if (w <= 0 || h <= 0 || argb.size() != size_t(w) * size_t(h)) return;
  pixels_ = std::move(argb);
  w_ = w, h_ = h;
  rows_.reserve(size_t(h) + 1);
  for (int r = 0; r < h; ++r) {
    rows_.push_back(static_cast<uint32_t>(runs_.size()));
    const uint32_t* row = pixels_.data() + size_t(r) * size_t(w);
    auto add = [&](int x, int n, Kind kind) {
      drawn_ += size_t(n);
      runs_.push_back({x, n, kind});
    };
    // Stretches of one kind: clear (0), solid (255) or see-through. Short clear or solid ones
    // between see-through pixels are blended with them, which leaves them as they are.
    int pendingX = -1, pendingEnd = -1;  // a see-through stretch not added yet, with what it swallowed
    auto flush = [&] {
      while (pendingEnd > pendingX && (row[pendingEnd - 1] >> 24) == 0) --pendingEnd;
      if (pendingX >= 0 && pendingEnd > pendingX) {
        // Widened to whole groups of four by up to three of its neighbours, which blending leaves
        // as a skip (clear) or a copy (solid) would: other see-through pixels are a run away.
        const int n = std::min(w, (pendingEnd - pendingX + 3) / 4 * 4);
        const int x0 = std::max(0, std::min(pendingX, w - n));
        add(x0, n, Kind::Blend);
      }
      pendingX = -1;
    };
    auto kindOf = [](uint32_t p) { return p >> 24 == 0 ? 0 : p >> 24 == 255 ? 1 : 2; };
    for (int x = 0; x < w;) {
      const int kind = kindOf(row[x]);
      int end = x + 1;
      while (end < w && kindOf(row[end]) == kind) ++end;
      if (kind == 2 || (pendingX >= 0 && end - x < kMinRun)) {
        if (pendingX < 0) pendingX = x;
        pendingEnd = end;
      } else {
        flush();
        if (kind == 1) add(x, end - x, Kind::Copy);
      }
      x = end;
    }
    flush();
  }
  rows_.push_back(static_cast<uint32_t>(runs_.size()));
}

void SpannedPicture::blendRows(SDL_Surface& target, int x, int y, int r0, int r1, int c0, int c1) const {
  for (int r = r0; r < r1; ++r) {
    const uint32_t* from = pixels_.data() + size_t(r) * size_t(w_);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) +
                                           static_cast<ptrdiff_t>(y + r) * target.pitch) + x;
    for (uint32_t i = rows_[size_t(r)]; i < rows_[size_t(r) + 1]; ++i) {
      const Run& run = runs_[i];
      const int a = std::max(run.x, c0), b = std::min(run.x + run.n, c1);
      if (a >= b) continue;
      if (run.kind == Kind::Copy)
        std::memcpy(to + a, from + a, size_t(b - a) * 4);
      else
        blendRun(to + a, from + a, b - a);
    }
  }
}

bool SpannedPicture::blendInto(SDL_Surface& target, int x, int y, WorkCrew* crew) const {
  if (!blendable(target)) return false;
  const int r0 = std::max(0, -y), r1 = std::min(h_, target.h - y);
  const int c0 = std::max(0, -x), c1 = std::min(w_, target.w - x);
  if (r0 >= r1 || c0 >= c1 || runs_.empty()) return true;
  if (!crew || drawn_ < kSpannedShareFrom) {
    blendRows(target, x, y, r0, r1, c0, c1);
    return true;
  }
  const int rows = r1 - r0;
  const int band = std::max(kSpannedBand, (rows + int(crew->size()) * 2 - 1) / (int(crew->size()) * 2));
  crew->run((rows + band - 1) / band, [&](int piece) {
    const int from = r0 + piece * band;
    blendRows(target, x, y, from, std::min(r1, from + band), c0, c1);
  });
  return true;
}

}  // namespace engine::sdl
