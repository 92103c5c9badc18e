#include "platform/sdl/turned_copies.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <thread>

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

// Writes n pixels of a row from the art at (u, v), 16.16 texels, bilinearly filtered. Taken by
// value into locals, so that the compiler knows the writes change none of it.
void resampleRow(uint32_t* __restrict out, int n, int32_t u, int32_t v, const Walk walk) {
  const uint32_t* __restrict art = walk.art;
  const int artW = walk.artW;
  const int32_t du = walk.du, dv = walk.dv, uMin = walk.uMin, uMax = walk.uMax, vMin = walk.vMin, vMax = walk.vMax;
  const int xLast = walk.xLast, yLast = walk.yLast;
  for (int c = 0; c < n; ++c, u += du, v += dv) {
    const int32_t uu = std::clamp(u, uMin, uMax), vv = std::clamp(v, vMin, vMax);
    const int tx = uu >> 16, ty = vv >> 16;
    const uint32_t fx = (uint32_t(uu) >> 8) & 255u, fy = (uint32_t(vv) >> 8) & 255u;
    const uint32_t* row0 = art + static_cast<ptrdiff_t>(ty) * artW;
    const uint32_t* row1 = ty < yLast ? row0 + artW : row0;
    const int tx1 = tx < xLast ? tx + 1 : tx;
    const uint32_t p00 = row0[tx], p01 = row0[tx1], p10 = row1[tx], p11 = row1[tx1];
    if (((p00 | p01 | p10 | p11) >> 24) == 0) {  // clear art (between a burst's rays) stays clear
      out[c] = 0;
      continue;
    }
    const uint32_t ag = mix2(mix2(p00 >> 8 & 0x00ff00ffu, p01 >> 8 & 0x00ff00ffu, fx),
                             mix2(p10 >> 8 & 0x00ff00ffu, p11 >> 8 & 0x00ff00ffu, fx), fy);
    const uint32_t rb =
        mix2(mix2(p00 & 0x00ff00ffu, p01 & 0x00ff00ffu, fx), mix2(p10 & 0x00ff00ffu, p11 & 0x00ff00ffu, fx), fy);
    out[c] = walk.white ? (ag << 8 | rb) : (tint2(ag, walk.tA, walk.tG) << 8 | tint2(rb, walk.tR, walk.tB));
  }
}

}  // namespace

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
  bytes_ += bytes;
  return &art_.insert_or_assign(tag, std::move(art)).first->second;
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

std::optional<TurnedCopies::Made> TurnedCopies::copy(SDL_Texture& source, const SDL_Rect& part, const SDL_Rect& dst,
                                                     double degrees, bool mirrored, SDL_Color tint, int screenW,
                                                     int screenH) {
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&source));
  if (tag == 0 || dst.w <= 0 || dst.h <= 0 || part.w <= 0 || part.h <= 0 || screenW <= 0 || screenH <= 0)
    return std::nullopt;
  const Key key{tag, part, dst, degrees, mirrored, packed(tint), screenW, screenH};
  if (auto it = copies_.find(key); it != copies_.end()) {
    it->second.lastFrame = frame_;
    return Made{it->second.texture.texture.get(), {0, 0, it->second.onScreen.w, it->second.onScreen.h}, it->second.onScreen};
  }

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
  std::optional<Texture> texture = spareOf(onScreen.w, onScreen.h);
  if (!texture) return std::nullopt;
  void* locked = nullptr;
  int pitch = 0;
  const SDL_Rect used{0, 0, onScreen.w, onScreen.h};
  if (SDL_LockTexture(texture->texture.get(), &used, &locked, &pitch) != 0) {
    spares_.push_back(std::move(*texture));
    return std::nullopt;
  }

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

  std::vector<Span>& spans = spans_;
  spans.resize(static_cast<size_t>(onScreen.h));
  auto rowOut = [&](int r) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + static_cast<ptrdiff_t>(r) * pitch);
  };
  for (int r = 0; r < onScreen.h; ++r) {
    Span& span = spans[static_cast<size_t>(r)];
    local(onScreen.x + 0.5, onScreen.y + r + 0.5, span.lx0, span.ly0);
    double from = 0, to = onScreen.w;
    inside(span.lx0, stepLx, -halfW, halfW, from, to);
    inside(span.ly0, stepLy, -halfH, halfH, from, to);
    span.c0 = std::clamp(static_cast<int>(std::ceil(from)), 0, onScreen.w);
    span.c1 = std::clamp(static_cast<int>(std::ceil(to)), span.c0, onScreen.w);
    uint32_t* out = rowOut(r);
    std::memset(out, 0, size_t(span.c0) * 4);
    std::memset(out + span.c1, 0, size_t(onScreen.w - span.c1) * 4);
  }
  const Walk walk{art->argb.data(), art->w, du, dv, uMin, uMax, vMin, vMax, xLast, yLast, tA, tR, tG, tB, white};
  // In tiles, so that the art a tile reads stays in the cache however the copy is turned.
  constexpr int kTile = 64;
  auto resampleBand = [&](int band) {
    for (int block = 0; block < onScreen.w; block += kTile)
      for (int r = band; r < std::min(onScreen.h, band + kTile); ++r) {
        const Span& span = spans[static_cast<size_t>(r)];
        const int c0 = std::max(span.c0, block), c1 = std::min(span.c1, block + kTile);
        if (c0 >= c1) continue;
        uint32_t* out = rowOut(r);
        // Texel centres sit at whole coordinates: the art's point is half a texel back.
        const int32_t u = static_cast<int32_t>(std::lround(((span.lx0 + c0 * stepLx + halfW) * sx + part.x - 0.5) * 65536.0));
        const int32_t v = static_cast<int32_t>(std::lround(((span.ly0 + c0 * stepLy + halfH) * sy + part.y - 0.5) * 65536.0));
        resampleRow(out + c0, c1 - c0, u, v, walk);
      }
  };
  // A copy as big as the screen is shared among the cores: each band of rows is its own.
  const int bands = (onScreen.h + kTile - 1) / kTile;
  const size_t helpers = size_t(onScreen.w) * size_t(onScreen.h) < kShareFrom
                             ? 0
                             : std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), kMaxThreads, size_t(bands)}) - 1;
  std::atomic<int> next{0};
  auto work = [&] {
    for (int b; (b = next++) < bands;) resampleBand(b * kTile);
  };
  {
    std::vector<std::jthread> others;
    for (size_t i = 0; i < helpers; ++i) others.emplace_back(work);
    work();
  }
  SDL_UnlockTexture(texture->texture.get());

  Copy& made = copies_[key];
  made = {std::move(*texture), onScreen, frame_};
  return Made{made.texture.texture.get(), {0, 0, onScreen.w, onScreen.h}, onScreen};
}

void TurnedCopies::endFrame() {
  // A copy not asked for in this frame moved or went: its texture serves the next one.
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->second.lastFrame == frame_) {
      ++it;
      continue;
    }
    if (spares_.size() < kMaxSpares) {
      spares_.push_back(std::move(it->second.texture));
      spares_.back().spareSince = frame_;
    } else {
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
