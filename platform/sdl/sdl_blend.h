#pragma once
// SDL's software blend of a pixel of straight alpha over another (SDL_BLENDMODE_BLEND, no tint),
// to the bit, one pixel at a time and, on x86, four (SSE2) or eight (AVX2, only where the
// processor has it) at a time: for code that blends into the renderer's surface by hand.

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace engine::sdl {

// Each channel of each pixel takes its share, rounded down; the share of what is under is 255 - alpha.
inline uint32_t sdlBlend(uint32_t under, uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 0) return under;
  if (a == 255) return p;
  const uint32_t na = 255 - a;
  const uint32_t rb = ((((p & 0x00ff00ffu) * a) >> 8) & 0x00ff00ffu) + ((((under & 0x00ff00ffu) * na) >> 8) & 0x00ff00ffu);
  const uint32_t g = (((p >> 8 & 255u) * a) >> 8) + (((under >> 8 & 255u) * na) >> 8);
  const uint32_t alpha = ((a * 255u) >> 8) + (((under >> 24) * na) >> 8);
  return alpha << 24 | g << 8 | rb;
}

#if defined(__SSE2__)
// sdlBlend() four pixels at a time: two channels in the halves of each lane, each sum under 2^16.
inline __m128i sdlBlend4(__m128i under, __m128i p) {
  const __m128i m = _mm_set1_epi32(0x00ff00ff);
  const __m128i a = _mm_srli_epi32(p, 24);
  const __m128i na = _mm_sub_epi32(_mm_set1_epi32(255), a);
  const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16)), na2 = _mm_or_si128(na, _mm_slli_epi32(na, 16));
  const __m128i rb = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, m), a2), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(under, m), na2), 8));
  // Green takes the pixel's alpha, alpha itself a full share.
  const __m128i ga = _mm_or_si128(a, _mm_set1_epi32(255 << 16));
  const __m128i ag = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(p, 8), m), ga), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(under, 8), m), na2), 8));
  const __m128i mixed = _mm_or_si128(_mm_slli_epi32(ag, 8), rb);
  const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
  const __m128i solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
  const __m128i kept = _mm_or_si128(_mm_and_si128(clear, under), _mm_andnot_si128(clear, mixed));
  return _mm_or_si128(_mm_and_si128(solid, p), _mm_andnot_si128(solid, kept));
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// sdlBlend4() eight pixels at a time.
[[gnu::target("avx2")]] inline __m256i sdlBlend8(__m256i under, __m256i p) {
  const __m256i m = _mm256_set1_epi32(0x00ff00ff);
  const __m256i a = _mm256_srli_epi32(p, 24);
  const __m256i na = _mm256_sub_epi32(_mm256_set1_epi32(255), a);
  const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16)), na2 = _mm256_or_si256(na, _mm256_slli_epi32(na, 16));
  const __m256i rb = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, m), a2), 8),
                                      _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(under, m), na2), 8));
  const __m256i ga = _mm256_or_si256(a, _mm256_set1_epi32(255 << 16));
  const __m256i ag =
      _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(p, 8), m), ga), 8),
                       _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(under, 8), m), na2), 8));
  const __m256i mixed = _mm256_or_si256(_mm256_slli_epi32(ag, 8), rb);
  const __m256i kept = _mm256_blendv_epi8(mixed, under, _mm256_cmpeq_epi32(a, _mm256_setzero_si256()));
  return _mm256_blendv_epi8(kept, p, _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255)));
}
#endif

}  // namespace engine::sdl
