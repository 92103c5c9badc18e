#include "platform/sdl/turned_copies.h"

#include "platform/sdl/sdl_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>  // SSE2 and AVX2, each used only where the processor has it
#endif

namespace engine::sdl {

namespace {

// Textures, spares and art pixels together stay under this on any window.
constexpr size_t kMaxBytes = 64u << 20;
// Art not turned and spares not used for this many frames (a second) go.
constexpr uint64_t kKeepFrames = 60;
// Spare textures kept for copies that move.
constexpr size_t kMaxSpares = 6;
// Textures are made a little larger than asked, so that a growing copy keeps its texture.
constexpr int kGrain = 64;

// Copies of more pixels than this are made on up to kMaxThreads cores.
constexpr size_t kShareFrom = 256 * 256;
constexpr size_t kMaxThreads = 4;

int grown(int v) { return (v + kGrain - 1) / kGrain * kGrain; }

uint32_t packed(SDL_Color c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; }

// Blends two pixels' channels held two by two (0x00AA00GG or 0x00RR00BB) with f / 256 of b.
uint32_t mix2(uint32_t a, uint32_t b, uint32_t f) { return ((a * (256 - f) + b * f) >> 8) & 0x00ff00ffu; }

// Channel pairs scaled by a tint of two channels (each 0..256).
uint32_t tint2(uint32_t v, uint32_t hi, uint32_t lo) {
  return (((v >> 16) * hi >> 8) << 16) | (((v & 0xffffu) * lo) >> 8);
}

// What a row of a copy reads: the art, the steps along the row, the art's bounds and the tint.
struct Walk {
  const uint32_t* art;
  int artW;
  int32_t du, dv, uMin, uMax, vMin, vMax;
  int xLast, yLast;
  uint32_t tA, tR, tG, tB;
  bool white;
};

// The four texels around a point of the art and where between them it falls (0..255 each way).
struct Texels {
  uint32_t p00, p01, p10, p11, fx, fy;
  bool clear() const { return ((p00 | p01 | p10 | p11) >> 24) == 0; }  // clear art (between a burst's rays) stays clear
};

// Calls pixel(c, texels) for the n pixels of a row from the art at (u, v), 16.16 texels. The walk
// is taken into locals, so that the compiler knows the row's writes change none of it.
template <class Pixel>
inline void walkRow(int n, int32_t u, int32_t v, const Walk& walk, Pixel&& pixel) {
  const uint32_t* __restrict art = walk.art;
  const int artW = walk.artW;
  const int32_t du = walk.du, dv = walk.dv, uMin = walk.uMin, uMax = walk.uMax, vMin = walk.vMin, vMax = walk.vMax;
  const int xLast = walk.xLast, yLast = walk.yLast;
  for (int c = 0; c < n; ++c, u += du, v += dv) {
    const int32_t uu = std::clamp(u, uMin, uMax), vv = std::clamp(v, vMin, vMax);
    const int tx = uu >> 16, ty = vv >> 16;
    const uint32_t* row0 = art + static_cast<ptrdiff_t>(ty) * artW;
    const uint32_t* row1 = ty < yLast ? row0 + artW : row0;
    const int tx1 = tx < xLast ? tx + 1 : tx;
    pixel(c, Texels{row0[tx], row0[tx1], row1[tx], row1[tx1], (uint32_t(uu) >> 8) & 255u, (uint32_t(vv) >> 8) & 255u});
  }
}

// Writes n pixels of a row from the art at (u, v), bilinearly filtered, or blends them over what is there.
template <bool kBlend>
void resampleRow(uint32_t* __restrict out, int n, int32_t u, int32_t v, const Walk walk) {
  walkRow(n, u, v, walk, [&](int c, const Texels& t) {
    if (t.clear()) {
      if constexpr (!kBlend) out[c] = 0;
      return;
    }
    const uint32_t ag = mix2(mix2(t.p00 >> 8 & 0x00ff00ffu, t.p01 >> 8 & 0x00ff00ffu, t.fx),
                             mix2(t.p10 >> 8 & 0x00ff00ffu, t.p11 >> 8 & 0x00ff00ffu, t.fx), t.fy);
    const uint32_t rb = mix2(mix2(t.p00 & 0x00ff00ffu, t.p01 & 0x00ff00ffu, t.fx),
                             mix2(t.p10 & 0x00ff00ffu, t.p11 & 0x00ff00ffu, t.fx), t.fy);
    const uint32_t p = walk.white ? (ag << 8 | rb) : (tint2(ag, walk.tA, walk.tG) << 8 | tint2(rb, walk.tR, walk.tB));
    if constexpr (kBlend) out[c] = sdlBlend(out[c], p);
    else out[c] = p;
  });
}

#if defined(__SSE2__)
// The same row with a pixel's four channels side by side in 16-bit lanes (SSE2, on every
// x86-64): the same sums as above, to the bit, in half the instructions.
namespace lanes {

// Lanes 0-3 (sixteen bits each) weighted by 256 - f, lanes 4-7 by f, for each f of 0..255.
struct Weights {
  alignas(16) uint16_t w[256][8];
  Weights() {
    for (int f = 0; f < 256; ++f)
      for (int i = 0; i < 8; ++i) w[f][i] = static_cast<uint16_t>(i < 4 ? 256 - f : f);
  }
};
const Weights kWeights;

// ((a * (256 - f) + b * f) >> 8) per channel, a's channels in lanes 0-3 of ab and b's in 4-7.
inline __m128i mixLanes(__m128i ab, uint32_t f) {
  const __m128i w = _mm_mullo_epi16(ab, _mm_load_si128(reinterpret_cast<const __m128i*>(kWeights.w[f])));
  return _mm_srli_epi16(_mm_add_epi16(w, _mm_srli_si128(w, 8)), 8);
}

inline __m128i twoPixels(uint32_t a, uint32_t b) {
  return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
                           _mm_setzero_si128());
}

template <bool kBlend>
void resampleRow(uint32_t* __restrict out, int n, int32_t u, int32_t v, const Walk walk) {
  // Blue, green, red, alpha: the order of a pixel's bytes in memory.
  const __m128i tint = _mm_setr_epi16(static_cast<int16_t>(walk.tB), static_cast<int16_t>(walk.tG),
                                      static_cast<int16_t>(walk.tR), static_cast<int16_t>(walk.tA), 0, 0, 0, 0);
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  walkRow(n, u, v, walk, [&](int c, const Texels& t) {
    if (t.clear()) {
      if constexpr (!kBlend) out[c] = 0;
      return;
    }
    __m128i p = mixLanes(_mm_unpacklo_epi64(mixLanes(twoPixels(t.p00, t.p01), t.fx), mixLanes(twoPixels(t.p10, t.p11), t.fx)),
                         t.fy);
    if (!walk.white) p = _mm_srli_epi16(_mm_mullo_epi16(p, tint), 8);
    if constexpr (kBlend) {
      const uint32_t a = static_cast<uint32_t>(_mm_extract_epi16(p, 3));
      if (a == 0) return;
      if (a < 255) {
        // Each channel takes alpha of the pixel and 255 - alpha of what is under; alpha itself a full share.
        const __m128i alpha = _mm_shufflelo_epi16(p, 0xff);
        const __m128i share = _mm_insert_epi16(alpha, 255, 3);
        const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(out[c])), zero);
        p = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(p, share), 8),
                          _mm_srli_epi16(_mm_mullo_epi16(under, _mm_sub_epi16(full, alpha)), 8));
      }
    }
    out[c] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p, zero)));
  });
}

bool allowed = true;

}  // namespace lanes
#endif

#if defined(__x86_64__) || defined(__i386__)
// The blend eight pixels at a time, on processors with AVX2: lane by lane it is the scalar
// code's, to the bit (two channels in the halves of a lane, each sum under 2^16).
namespace wide {

// Both halves of each lane set to the lane's low byte.
__attribute__((target("avx2"))) inline __m256i twice(__m256i v) { return _mm256_or_si256(v, _mm256_slli_epi32(v, 16)); }

// The first n / 8 * 8 pixels of a row blended over another; returns how many it did.
__attribute__((target("avx2"))) int blendRow(uint32_t* to, const uint32_t* from, int n) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    if (_mm256_testz_si256(p, _mm256_set1_epi32(static_cast<int32_t>(0xff000000u)))) continue;
    auto* at = reinterpret_cast<__m256i*>(to + x);
    _mm256_storeu_si256(at, sdlBlend8(_mm256_loadu_si256(at), p));
  }
  return x;
}

// Channel pairs (0x00AA00GG or 0x00RR00BB in each lane) blended as mix2 does, with f and 256 - f
// set in both halves of each lane.
// A pixel's alpha and green (shift 8) or red and blue (shift 0) as a channel pair.
__attribute__((target("avx2"))) inline __m256i pairs(__m256i p, int shift) {
  return _mm256_and_si256(_mm256_srli_epi32(p, shift), _mm256_set1_epi32(0x00ff00ff));
}

__attribute__((target("avx2"))) inline __m256i mixPairs(__m256i a, __m256i b, __m256i f, __m256i rest) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, rest), _mm256_mullo_epi16(b, f)), 8);
}

// A row of a copy eight pixels at a time: the art's four texels around each are gathered, then
// filtered, tinted and blended lane by lane with the scalar code's sums, to the bit. Returns how
// many pixels it did (n / 8 * 8).
template <bool kBlend>
__attribute__((target("avx2"))) int resampleEight(uint32_t* __restrict out, int n, int32_t u, int32_t v, const Walk& walk) {
  const int* art = reinterpret_cast<const int*>(walk.art);
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(walk.du)));
  __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(walk.dv)));
  const __m256i du8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(walk.du) * 8u));
  const __m256i dv8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(walk.dv) * 8u));
  const __m256i uMin = _mm256_set1_epi32(walk.uMin), uMax = _mm256_set1_epi32(walk.uMax);
  const __m256i vMin = _mm256_set1_epi32(walk.vMin), vMax = _mm256_set1_epi32(walk.vMax);
  const __m256i xLast = _mm256_set1_epi32(walk.xLast), yLast = _mm256_set1_epi32(walk.yLast);
  const __m256i artW = _mm256_set1_epi32(walk.artW);
  const __m256i byte = _mm256_set1_epi32(255), whole = _mm256_set1_epi32(256);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i tintAG = _mm256_set1_epi32(static_cast<int32_t>(walk.tA << 16 | walk.tG));
  const __m256i tintRB = _mm256_set1_epi32(static_cast<int32_t>(walk.tR << 16 | walk.tB));
  int c = 0;
  for (; c + 8 <= n; c += 8, us = _mm256_add_epi32(us, du8), vs = _mm256_add_epi32(vs, dv8)) {
    const __m256i uu = _mm256_min_epi32(_mm256_max_epi32(us, uMin), uMax);
    const __m256i vv = _mm256_min_epi32(_mm256_max_epi32(vs, vMin), vMax);
    const __m256i tx = _mm256_srai_epi32(uu, 16), ty = _mm256_srai_epi32(vv, 16);
    const __m256i i00 = _mm256_add_epi32(_mm256_mullo_epi32(ty, artW), tx);
    // The next column and row, where there is one: compares give -1 where tx < xLast.
    const __m256i i01 = _mm256_sub_epi32(i00, _mm256_cmpgt_epi32(xLast, tx));
    const __m256i down = _mm256_and_si256(_mm256_cmpgt_epi32(yLast, ty), artW);
    const __m256i p00 = _mm256_i32gather_epi32(art, i00, 4), p01 = _mm256_i32gather_epi32(art, i01, 4);
    const __m256i p10 = _mm256_i32gather_epi32(art, _mm256_add_epi32(i00, down), 4);
    const __m256i p11 = _mm256_i32gather_epi32(art, _mm256_add_epi32(i01, down), 4);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(p00, p01), _mm256_or_si256(p10, p11));
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(any, 24), zero);
    if (_mm256_movemask_epi8(clear) == -1) {  // clear art stays clear
      if constexpr (!kBlend) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), zero);
      continue;
    }
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(uu, 8), byte), fy = _mm256_and_si256(_mm256_srli_epi32(vv, 8), byte);
    const __m256i fx2 = twice(fx), rx2 = twice(_mm256_sub_epi32(whole, fx));
    const __m256i fy2 = twice(fy), ry2 = twice(_mm256_sub_epi32(whole, fy));
    __m256i ag = mixPairs(mixPairs(pairs(p00, 8), pairs(p01, 8), fx2, rx2), mixPairs(pairs(p10, 8), pairs(p11, 8), fx2, rx2),
                          fy2, ry2);
    __m256i rb = mixPairs(mixPairs(pairs(p00, 0), pairs(p01, 0), fx2, rx2), mixPairs(pairs(p10, 0), pairs(p11, 0), fx2, rx2),
                          fy2, ry2);
    if (!walk.white) {
      ag = _mm256_srli_epi16(_mm256_mullo_epi16(ag, tintAG), 8);
      rb = _mm256_srli_epi16(_mm256_mullo_epi16(rb, tintRB), 8);
    }
    const __m256i p = _mm256_or_si256(_mm256_slli_epi32(ag, 8), rb);
    auto* at = reinterpret_cast<__m256i*>(out + c);
    // A clear lane filters to alpha 0, which the blend leaves as it was.
    if constexpr (kBlend) _mm256_storeu_si256(at, sdlBlend8(_mm256_loadu_si256(at), p));
    else _mm256_storeu_si256(at, _mm256_andnot_si256(clear, p));
  }
  return c;
}

const bool kAvailable = __builtin_cpu_supports("avx2");
bool allowed = true;

}  // namespace wide
#endif

// A row of a copy, eight or four pixels at a time where the processor can.
template <bool kBlend>
void resampleAny(uint32_t* out, int n, int32_t u, int32_t v, const Walk& walk) {
#if defined(__x86_64__) || defined(__i386__)
  if (wide::kAvailable && wide::allowed) {
    const int done = wide::resampleEight<kBlend>(out, n, u, v, walk);
    if (done == n) return;
    // The rest of the row from where the eights stopped: the same steps the scalar walk takes.
    out += done, n -= done;
    u = static_cast<int32_t>(static_cast<uint32_t>(u) + static_cast<uint32_t>(walk.du) * static_cast<uint32_t>(done));
    v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(walk.dv) * static_cast<uint32_t>(done));
  }
#endif
#if defined(__SSE2__)
  if (lanes::allowed) return lanes::resampleRow<kBlend>(out, n, u, v, walk);
#endif
  resampleRow<kBlend>(out, n, u, v, walk);
}

void blendAny(uint32_t* __restrict to, const uint32_t* __restrict from, int n) {
  int x = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (wide::kAvailable && wide::allowed) x = wide::blendRow(to, from, n);
#endif
  for (; x < n; ++x) to[x] = sdlBlend(to[x], from[x]);
}

// A surface whose pixels are 32-bit (A)RGB, as the blend above reads and writes them.
bool blendable(const SDL_Surface& s) {
  const SDL_PixelFormat* f = s.format;
  return f && f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u && f->Bmask == 0x000000ffu &&
         (f->Amask == 0 || f->Amask == 0xff000000u) && s.pixels && !SDL_MUSTLOCK(&s);
}

uint8_t* pixelAt(SDL_Surface& s, int x, int y) {
  return static_cast<uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch + static_cast<ptrdiff_t>(x) * 4;
}

// How far from the art's centre its farthest texel that is not clear lies: a round drawing (a
// burst) has clear corners, which a turned copy need not visit. Rows are scanned from both ends.
double reachOf(const std::vector<uint32_t>& argb, int w, int h) {
  double farthest = -1;
  const double cx = w * 0.5, cy = h * 0.5;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = argb.data() + static_cast<ptrdiff_t>(y) * w;
    int x0 = 0, x1 = w - 1;
    while (x0 < w && (row[x0] >> 24) == 0) ++x0;
    if (x0 == w) continue;
    while ((row[x1] >> 24) == 0) --x1;
    const double dy = y + 0.5 - cy;
    for (const int x : {x0, x1}) farthest = std::max(farthest, std::hypot(x + 0.5 - cx, dy));
  }
  return farthest;
}

}  // namespace

TurnedCopies::TurnedCopies(SDL_Renderer& renderer)
    : renderer_(renderer),
      crew_(std::make_unique<WorkCrew>(std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), kMaxThreads) - 1)) {}

void TurnedCopies::allowWide(bool allow) {
#if defined(__SSE2__)
  lanes::allowed = allow;
#endif
#if defined(__x86_64__) || defined(__i386__)
  wide::allowed = allow;
#endif
  (void)allow;
}

bool TurnedCopies::Key::operator==(const Key& k) const {
  auto same = [](const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  return source == k.source && same(part, k.part) && same(dst, k.dst) && degrees == k.degrees && mirrored == k.mirrored &&
         tint == k.tint && screenW == k.screenW && screenH == k.screenH;
}

size_t TurnedCopies::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<uintptr_t>{}(k.source);
  auto add = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  auto pair = [](int a, int b) { return uint64_t(uint32_t(a)) << 32 | uint32_t(b); };
  add(pair(k.part.x, k.part.y));
  add(pair(k.part.w, k.part.h));
  add(pair(k.dst.x, k.dst.y));
  add(pair(k.dst.w, k.dst.h));
  add(std::hash<double>{}(k.degrees));
  add(uint64_t(k.tint) << 1 | (k.mirrored ? 1 : 0));
  add(pair(k.screenW, k.screenH));
  return h;
}

const TurnedCopies::Art* TurnedCopies::artOf(SDL_Texture& source, uintptr_t tag) {
  if (auto it = art_.find(tag); it != art_.end()) {
    it->second.lastFrame = frame_;
    return &it->second;
  }
  Uint32 format = 0;
  int w = 0, h = 0;
  if (SDL_QueryTexture(&source, &format, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (bytes_ + bytes > kMaxBytes) return nullptr;
  // The texture keeps its pixels to itself: they are copied out through a target of its size.
  TexturePtr target(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!target) return nullptr;
  Art art;
  art.argb.resize(size_t(w) * size_t(h));
  art.w = w, art.h = h, art.lastFrame = frame_;
  SDL_Texture* before = SDL_GetRenderTarget(&renderer_);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(&source, &blend);
  SDL_SetTextureBlendMode(&source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(&source, 255, 255, 255);
  SDL_SetTextureAlphaMod(&source, 255);
  const bool read = SDL_SetRenderTarget(&renderer_, target.get()) == 0 &&
                    SDL_RenderCopy(&renderer_, &source, nullptr, nullptr) == 0 &&
                    SDL_RenderReadPixels(&renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, art.argb.data(), w * 4) == 0;
  SDL_SetRenderTarget(&renderer_, before);
  SDL_SetTextureBlendMode(&source, blend);
  if (!read) return nullptr;
  art.reach = reachOf(art.argb, w, h);
  bytes_ += bytes;
  return &art_.insert_or_assign(tag, std::move(art)).first->second;
}

void TurnedCopies::adopt(SDL_Texture& texture, std::vector<uint32_t> argb, int w, int h) {
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&texture));
  int textureW = 0, textureH = 0;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (tag == 0 || SDL_QueryTexture(&texture, nullptr, nullptr, &textureW, &textureH) != 0 || w != textureW ||
      h != textureH || argb.size() != size_t(w) * size_t(h) || art_.contains(tag) || bytes_ + bytes > kMaxBytes)
    return;
  bytes_ += bytes;
  const double reach = reachOf(argb, w, h);
  art_.emplace(tag, Art{std::move(argb), w, h, frame_, reach});
}

std::optional<TurnedCopies::Texture> TurnedCopies::spareOf(int w, int h) {
  // The smallest spare that holds it, else a new one.
  auto best = spares_.end();
  for (auto it = spares_.begin(); it != spares_.end(); ++it)
    if (it->w >= w && it->h >= h && (best == spares_.end() || it->w * it->h < best->w * best->h)) best = it;
  if (best != spares_.end()) {
    Texture t = std::move(*best);
    spares_.erase(best);
    return t;
  }
  Texture t{nullptr, grown(w), grown(h)};
  // Spares too small for what is asked now make room before a new texture does.
  while (bytes_ + bytesOf(t) > kMaxBytes && !spares_.empty()) {
    bytes_ -= bytesOf(spares_.back());
    spares_.pop_back();
  }
  if (bytes_ + bytesOf(t) > kMaxBytes) return std::nullopt;
  t.texture.reset(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, t.w, t.h));
  if (!t.texture) return std::nullopt;
  SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
  bytes_ += bytesOf(t);
  return t;
}

struct TurnedCopies::Plan {
  SDL_Rect onScreen;
  SDL_Rect part;
  Walk walk;
  double stepLx, stepLy, halfW, halfH, sx, sy;
};

std::optional<TurnedCopies::Plan> TurnedCopies::planOf(SDL_Texture& source, const SDL_Rect& part, const SDL_Rect& dst,
                                                       double degrees, bool mirrored, SDL_Color tint, int screenW,
                                                       int screenH) {
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&source));
  // Where the turned rectangle lands, as whole pixels of the screen.
  const double a = degrees * std::numbers::pi / 180.0, cs = std::cos(a), sn = std::sin(a);
  const double cx = dst.x + dst.w * 0.5, cy = dst.y + dst.h * 0.5;
  const double hx = (std::fabs(cs) * dst.w + std::fabs(sn) * dst.h) * 0.5,
               hy = (std::fabs(sn) * dst.w + std::fabs(cs) * dst.h) * 0.5;
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - hx))), y0 = std::max(0, static_cast<int>(std::floor(cy - hy)));
  const int x1 = std::min(screenW, static_cast<int>(std::ceil(cx + hx))),
            y1 = std::min(screenH, static_cast<int>(std::ceil(cy + hy)));
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  const SDL_Rect onScreen{x0, y0, x1 - x0, y1 - y0};

  const Art* art = artOf(source, tag);
  if (!art || part.x < 0 || part.y < 0 || part.x + part.w > art->w || part.y + part.h > art->h) return std::nullopt;

  // Each pixel centre of the screen, turned back into the rectangle, and the art's point there:
  // along a row both move by a fixed step, kept in 16.16 fixed point.
  const double sx = double(part.w) / dst.w, sy = double(part.h) / dst.h;
  const double dirX = mirrored ? -1.0 : 1.0;
  auto local = [&](double px, double py, double& lx, double& ly) {
    const double dx = px - cx, dy = py - cy;
    lx = dirX * (dx * cs + dy * sn);
    ly = -dx * sn + dy * cs;
  };
  const double stepLx = dirX * cs, stepLy = -sn;
  const int32_t du = static_cast<int32_t>(std::lround(stepLx * sx * 65536.0)),
                dv = static_cast<int32_t>(std::lround(stepLy * sy * 65536.0));
  const int32_t uMin = part.x << 16, uMax = (part.x + part.w - 1) << 16;
  const int32_t vMin = part.y << 16, vMax = (part.y + part.h - 1) << 16;
  const int xLast = part.x + part.w - 1, yLast = part.y + part.h - 1;
  const uint32_t tA = tint.a + 1u, tR = tint.r + 1u, tG = tint.g + 1u, tB = tint.b + 1u;
  const bool white = packed(tint) == 0xffffffffu;
  const double halfW = dst.w * 0.5, halfH = dst.h * 0.5;

  // The columns of a row whose centres fall inside the rectangle: where lo <= l0 + c * step < hi.
  auto inside = [](double l0, double step, double lo, double hi, double& from, double& to) {
    if (step == 0) {
      if (l0 < lo || l0 >= hi) from = 1, to = 0;
      return;
    }
    double a0 = (lo - l0) / step, a1 = (hi - l0) / step;
    if (a0 > a1) std::swap(a0, a1);
    from = std::max(from, a0), to = std::min(to, a1);
  };
  // Art whose texels that are not clear lie within a circle (all of it, when the copy shows all of
  // it) is visited only inside that circle: outside, every texel the filter reads is clear.
  const bool round = part.x == 0 && part.y == 0 && part.w == art->w && part.h == art->h &&
                     art->reach < 0.5 * std::hypot(art->w, art->h) - 2;
  const double far = std::max(0.0, art->reach) + 3, a2 = sx * sx * stepLx * stepLx + sy * sy * stepLy * stepLy;
  spans_.resize(static_cast<size_t>(onScreen.h));
  for (int r = 0; r < onScreen.h; ++r) {
    Span& span = spans_[static_cast<size_t>(r)];
    local(onScreen.x + 0.5, onScreen.y + r + 0.5, span.lx0, span.ly0);
    double from = 0, to = onScreen.w;
    inside(span.lx0, stepLx, -halfW, halfW, from, to);
    inside(span.ly0, stepLy, -halfH, halfH, from, to);
    span.from = std::clamp(static_cast<int>(std::ceil(from)), 0, onScreen.w);
    if (round) {
      // Where the art's point, a texel and a half out for the filter and the edge's clamp, stays
      // within its reach of the centre: |(sx (lx0 + c stepLx), sy (ly0 + c stepLy))| <= far.
      const double b = sx * sx * span.lx0 * stepLx + sy * sy * span.ly0 * stepLy;
      const double c = sx * sx * span.lx0 * span.lx0 + sy * sy * span.ly0 * span.ly0 - far * far;
      const double d = b * b - a2 * c;
      if (d < 0) {
        from = 1, to = 0;
      } else {
        from = std::max(from, (-b - std::sqrt(d)) / a2);
        to = std::min(to, std::floor((-b + std::sqrt(d)) / a2) + 1);
      }
    }
    span.c0 = std::clamp(static_cast<int>(std::ceil(from)), 0, onScreen.w);
    span.c1 = std::clamp(static_cast<int>(std::ceil(to)), span.c0, onScreen.w);
  }
  return Plan{onScreen,
              part,
              {art->argb.data(), art->w, du, dv, uMin, uMax, vMin, vMax, xLast, yLast, tA, tR, tG, tB, white},
              stepLx,
              stepLy,
              halfW,
              halfH,
              sx,
              sy};
}

void TurnedCopies::resample(const Plan& plan, uint8_t* out, int pitch, bool blend) {
  const SDL_Rect& onScreen = plan.onScreen;
  auto rowOut = [&](int r) { return reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(r) * pitch); };
  if (!blend)
    for (int r = 0; r < onScreen.h; ++r) {
      const Span& span = spans_[static_cast<size_t>(r)];
      std::memset(rowOut(r), 0, size_t(span.c0) * 4);
      std::memset(rowOut(r) + span.c1, 0, size_t(onScreen.w - span.c1) * 4);
    }
  // In tiles, so that the art a tile reads stays in the cache however the copy is turned.
  constexpr int kTile = 64;
  auto resampleBand = [&](int band) {
    for (int block = 0; block < onScreen.w; block += kTile)
      for (int r = band * kTile; r < std::min(onScreen.h, (band + 1) * kTile); ++r) {
        const Span& span = spans_[static_cast<size_t>(r)];
        const int c0 = std::max(span.c0, block), c1 = std::min(span.c1, block + kTile);
        if (c0 >= c1) continue;
        // Texel centres sit at whole coordinates: the art's point is half a texel back. Each tile's
        // walk starts where its row enters the rectangle, stepped on to where it is visited.
        const int start = std::max(span.from, block);
        const auto on = static_cast<uint32_t>(c0 - start);
        const int32_t u = static_cast<int32_t>(
            static_cast<uint32_t>(
                std::lround(((span.lx0 + start * plan.stepLx + plan.halfW) * plan.sx + plan.part.x - 0.5) * 65536.0)) +
            on * static_cast<uint32_t>(plan.walk.du));
        const int32_t v = static_cast<int32_t>(
            static_cast<uint32_t>(
                std::lround(((span.ly0 + start * plan.stepLy + plan.halfH) * plan.sy + plan.part.y - 0.5) * 65536.0)) +
            on * static_cast<uint32_t>(plan.walk.dv));
        if (blend) resampleAny<true>(rowOut(r) + c0, c1 - c0, u, v, plan.walk);
        else resampleAny<false>(rowOut(r) + c0, c1 - c0, u, v, plan.walk);
      }
  };
  // A copy as big as the screen is shared among the cores: each band of rows is its own.
  const int bands = (onScreen.h + kTile - 1) / kTile;
  if (size_t(onScreen.w) * size_t(onScreen.h) < kShareFrom) {
    for (int b = 0; b < bands; ++b) resampleBand(b);
    return;
  }
  crew_->run(bands, resampleBand);
}

std::optional<TurnedCopies::Made> TurnedCopies::copy(SDL_Texture& source, const SDL_Rect& part, const SDL_Rect& dst,
                                                     double degrees, bool mirrored, SDL_Color tint, int screenW,
                                                     int screenH) {
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&source));
  if (tag == 0 || dst.w <= 0 || dst.h <= 0 || part.w <= 0 || part.h <= 0 || screenW <= 0 || screenH <= 0)
    return std::nullopt;
  const Key key{tag, part, dst, degrees, mirrored, packed(tint), screenW, screenH};
  if (auto it = copies_.find(key); it != copies_.end() && it->second.texture.texture) {
    it->second.lastFrame = frame_;
    return Made{it->second.texture.texture.get(), {0, 0, it->second.onScreen.w, it->second.onScreen.h}, it->second.onScreen};
  }
  const std::optional<Plan> plan = planOf(source, part, dst, degrees, mirrored, tint, screenW, screenH);
  if (!plan) return std::nullopt;
  const SDL_Rect& onScreen = plan->onScreen;
  std::optional<Texture> texture = spareOf(onScreen.w, onScreen.h);
  if (!texture) return std::nullopt;
  void* locked = nullptr;
  int pitch = 0;
  const SDL_Rect used{0, 0, onScreen.w, onScreen.h};
  if (SDL_LockTexture(texture->texture.get(), &used, &locked, &pitch) != 0) {
    spares_.push_back(std::move(*texture));
    return std::nullopt;
  }
  resample(*plan, static_cast<uint8_t*>(locked), pitch, false);
  SDL_UnlockTexture(texture->texture.get());

  Copy& made = copies_[key];
  dropPixels(made);
  made.texture = std::move(*texture);
  made.onScreen = onScreen;
  made.lastFrame = frame_;
  return Made{made.texture.texture.get(), {0, 0, onScreen.w, onScreen.h}, onScreen};
}

bool TurnedCopies::draw(SDL_Surface& target, SDL_Texture& source, const SDL_Rect& part, const SDL_Rect& dst,
                        double degrees, bool mirrored, SDL_Color tint) {
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&source));
  if (tag == 0 || dst.w <= 0 || dst.h <= 0 || part.w <= 0 || part.h <= 0 || target.w <= 0 || target.h <= 0 ||
      !blendable(target))
    return false;
  const Key key{tag, part, dst, degrees, mirrored, packed(tint), target.w, target.h};
  auto it = copies_.find(key);
  if (it != copies_.end() && !it->second.pixels.empty()) {
    it->second.lastFrame = frame_;
    blendKept(it->second, target);
    return true;
  }
  const std::optional<Plan> plan = planOf(source, part, dst, degrees, mirrored, tint, target.w, target.h);
  if (!plan) return false;
  const SDL_Rect& onScreen = plan->onScreen;
  const size_t bytes = size_t(onScreen.w) * size_t(onScreen.h) * 4;
  if (it == copies_.end() || bytes_ + bytes > kMaxBytes) {
    // New here, perhaps moving on next frame: resampled and blended in one pass, only noted.
    resample(*plan, pixelAt(target, onScreen.x, onScreen.y), target.pitch, true);
    Copy& noted = copies_[key];
    noted.onScreen = onScreen;
    noted.lastFrame = frame_;
    return true;
  }
  // Asked for again where it was: it stays put, and is kept from now on.
  Copy& kept = it->second;
  kept.pixels.resize(size_t(onScreen.w) * size_t(onScreen.h));
  bytes_ += bytes;
  resample(*plan, reinterpret_cast<uint8_t*>(kept.pixels.data()), onScreen.w * 4, false);
  kept.onScreen = onScreen;
  kept.lastFrame = frame_;
  blendKept(kept, target);
  return true;
}

void TurnedCopies::blendKept(const Copy& copy, SDL_Surface& target) {
  const SDL_Rect& r = copy.onScreen;
  constexpr int kBand = 64;
  auto blendBand = [&](int band) {
    for (int y = band * kBand; y < std::min(r.h, (band + 1) * kBand); ++y) {
      const uint32_t* __restrict from = copy.pixels.data() + static_cast<ptrdiff_t>(y) * r.w;
      auto* __restrict to = reinterpret_cast<uint32_t*>(pixelAt(target, r.x, r.y + y));
      blendAny(to, from, r.w);
    }
  };
  const int bands = (r.h + kBand - 1) / kBand;
  if (size_t(r.w) * size_t(r.h) < kShareFrom) {
    for (int b = 0; b < bands; ++b) blendBand(b);
    return;
  }
  crew_->run(bands, blendBand);
}

void TurnedCopies::dropPixels(Copy& copy) {
  bytes_ -= copy.pixels.size() * 4;
  copy.pixels = {};
}

void TurnedCopies::endFrame() {
  // A copy not asked for in this frame moved or went: its texture serves the next one.
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->second.lastFrame == frame_) {
      ++it;
      continue;
    }
    dropPixels(it->second);
    if (it->second.texture.texture && spares_.size() < kMaxSpares) {
      spares_.push_back(std::move(it->second.texture));
      spares_.back().spareSince = frame_;
    } else if (it->second.texture.texture) {
      bytes_ -= bytesOf(it->second.texture);
    }
    it = copies_.erase(it);
  }
  std::erase_if(spares_, [this](const Texture& t) {
    if (t.spareSince + kKeepFrames >= frame_) return false;
    bytes_ -= bytesOf(t);
    return true;
  });
  std::erase_if(art_, [this](const auto& entry) {
    if (entry.second.lastFrame + kKeepFrames >= frame_) return false;
    bytes_ -= size_t(entry.second.w) * size_t(entry.second.h) * 4;
    return true;
  });
  ++frame_;
}

}  // namespace engine::sdl
