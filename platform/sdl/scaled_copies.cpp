#include "platform/sdl/scaled_copies.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace engine::sdl {

namespace {

// A copy unused for this many frames (a second) goes; sizes that animate never stay.
constexpr uint64_t kScaledKeepFrames = 60;
// Prepared copies are the size they are on screen; this bounds them on any window.
constexpr size_t kScaledMaxBytes = 48u << 20;
constexpr int kMaxSide = 4096;

// SDL's tint of a channel: the product over 255, rounded down.
uint32_t timesTint(uint32_t v, uint32_t tint) { return v * tint / 255; }

// A pixel of straight alpha tinted as SDL tints a copy it writes without blending.
uint32_t tinted(uint32_t p, SDL_Color t) {
  return timesTint(p >> 24, t.a) << 24 | timesTint(p >> 16 & 255, t.r) << 16 | timesTint(p >> 8 & 255, t.g) << 8 |
         timesTint(p & 255, t.b);
}

// A pixel tinted and blended over another as SDL's tinted copy does: the tinted colour weighed
// by its alpha, what is under by the rest, each rounded down; a surface without alpha gets 0 there.
uint32_t tintedOver(uint32_t under, uint32_t p, SDL_Color t, bool keepsAlpha) {
  const uint32_t a = timesTint(p >> 24, t.a), rest = 255 - a;
  uint32_t r = timesTint(p >> 16 & 255, t.r), g = timesTint(p >> 8 & 255, t.g), b = timesTint(p & 255, t.b);
  if (a < 255) r = timesTint(r, a), g = timesTint(g, a), b = timesTint(b, a);
  const uint32_t out = (timesTint(under >> 16 & 255, rest) + r) << 16 | (timesTint(under >> 8 & 255, rest) + g) << 8 |
                       (timesTint(under & 255, rest) + b);
  return keepsAlpha ? (timesTint(under >> 24, rest) + a) << 24 | out : out;
}

// `part` of `source` drawn over all of `into` (a target texture), stretched and tinted by SDL, unblended.
bool drawInto(SDL_Renderer& renderer, SDL_Texture& into, SDL_Texture& source, const SDL_Rect& part, SDL_Color tint) {
  SDL_Texture* target = SDL_GetRenderTarget(&renderer);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(&source, &blend);
  SDL_SetTextureBlendMode(&source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(&source, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(&source, tint.a);
  const bool drawn = SDL_SetRenderTarget(&renderer, &into) == 0 && SDL_RenderCopy(&renderer, &source, &part, nullptr) == 0;
  SDL_SetRenderTarget(&renderer, target);
  SDL_SetTextureBlendMode(&source, blend);
  return drawn;
}

}  // namespace

void tagTexture(SDL_Texture& texture) {
  static uintptr_t next = 0;
  SDL_SetTextureUserData(&texture, reinterpret_cast<void*>(++next));
}

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<uintptr_t>{}(k.source);
  for (const uint64_t v : {uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.y), uint64_t(uint32_t(k.partW)) << 32 | uint32_t(k.partH),
                           uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h), uint64_t(k.tint)})
    h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

SDL_Texture* ScaledCopies::prepared(SDL_Texture& source, const SDL_Rect& part, int w, int h, SDL_Color tint) {
  Copy* copy = prepare(source, part, w, h, tint, false);
  return copy ? copy->texture.get() : nullptr;
}

bool ScaledCopies::blend(SDL_Surface& target, SDL_Texture& source, const SDL_Rect& part, int x, int y, int w, int h,
                         SDL_Color tint) {
  if (!SpannedPicture::blendable(target)) return false;
  const bool byHand = small(w, h);
  Copy* copy = prepare(source, part, w, h, tint, byHand);
  if (!copy) return false;
  if (copy->picture.empty() && copy->texture) {
    if (pictureBytes_ + size_t(w) * size_t(h) * 4 > kScaledMaxBytes) return false;
    // The texture's own pixels, read back once: what SDL would blend.
    std::vector<uint32_t> argb(size_t(w) * size_t(h));
    SDL_Texture* was = SDL_GetRenderTarget(&renderer_);
    const bool read = SDL_SetRenderTarget(&renderer_, copy->texture.get()) == 0 &&
                      SDL_RenderReadPixels(&renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) == 0;
    SDL_SetRenderTarget(&renderer_, was);
    if (!read) return false;
    copy->picture = SpannedPicture(std::move(argb), w, h);
    pictureBytes_ += copy->picture.bytes();
  }
  if (!copy->picture.empty()) // On this core alone: the rows are few and memory-bound, and helpers woken for them made the
  // frame later on a busy machine, never sooner.
  return copy->picture.blendInto(target, x, y);
  if (!byHand) return false;
  // Not prepared (yet): tinted and blended in one pass, as SDL's tinted copy does.
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&source));
  const std::vector<uint32_t>* art = stretched(source, tag, part, w, h);
  if (!art) return false;
  const bool keepsAlpha = target.format->Amask != 0;
  for (int r = std::max(0, -y); r < std::min(h, target.h - y); ++r) {
    const uint32_t* from = art->data() + size_t(r) * size_t(w);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + static_cast<ptrdiff_t>(y + r) * target.pitch) + x;
    for (int c = std::max(0, -x); c < std::min(w, target.w - x); ++c) to[c] = tintedOver(to[c], from[c], tint, keepsAlpha);
  }
  return true;
}

ScaledCopies::Copy* ScaledCopies::prepare(SDL_Texture& source, const SDL_Rect& part, int w, int h, SDL_Color tint,
                                          bool byHand) {
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&source));
  if (tag == 0 || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  const Key key{tag, part.x, part.y, part.w, part.h, w, h,
                uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a};
  Copy& copy = copies_[key];
  const bool askedLastFrame = copy.lastFrame + 1 == frame_;  // not twice in one frame: a redrawn frame
  copy.lastFrame = frame_;
  // Untinted, SDL's own copy blends the stretch as it blends a prepared one: it is prepared at once.
  const bool white = (tint.r & tint.g & tint.b & tint.a) == 255;
  if (copy.texture || (byHand && !copy.picture.empty()) || !(askedLastFrame || (byHand && white))) return &copy;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (byHand) {
    // SDL's stretch tinted as SDL tints it, without a texture to make and read back.
    const std::vector<uint32_t>* art = stretched(source, tag, part, w, h);
    if (!art || pictureBytes_ + bytes > kScaledMaxBytes) return &copy;
    std::vector<uint32_t> argb(art->size());
    std::transform(art->begin(), art->end(), argb.begin(), [&](uint32_t p) { return tinted(p, tint); });
    copy.picture = SpannedPicture(std::move(argb), w, h);
    pictureBytes_ += copy.picture.bytes();
    return &copy;
  }
  if (bytes_ + bytes > kScaledMaxBytes) return nullptr;
  TexturePtr made(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!made) return nullptr;
  // The same stretch and tint the copy would make, written once instead of blended each frame.
  if (!drawInto(renderer_, *made, source, part, tint)) return nullptr;
  SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
  bytes_ += bytes;
  copy.texture = std::move(made);
  return &copy;
}

const std::vector<uint32_t>* ScaledCopies::stretched(SDL_Texture& source, uintptr_t tag, const SDL_Rect& part, int w, int h) {
  Stretched& s = stretched_[Key{tag, part.x, part.y, part.w, part.h, w, h, 0}];
  s.lastFrame = frame_;
  if (!s.argb.empty()) return &s.argb;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (pictureBytes_ + bytes > kScaledMaxBytes) return nullptr;
  TexturePtr made(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!made || !drawInto(renderer_, *made, source, part, SDL_Color{255, 255, 255, 255})) return nullptr;
  std::vector<uint32_t> argb(size_t(w) * size_t(h));
  SDL_Texture* was = SDL_GetRenderTarget(&renderer_);
  const bool read = SDL_SetRenderTarget(&renderer_, made.get()) == 0 &&
                    SDL_RenderReadPixels(&renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) == 0;
  SDL_SetRenderTarget(&renderer_, was);
  if (!read) return nullptr;
  s.argb = std::move(argb);
  pictureBytes_ += bytes;
  return &s.argb;
}

void ScaledCopies::endFrame() {
  ++frame_;
  if (frame_ % 16 != 0) return;
  std::erase_if(copies_, [this](const auto& entry) {
    const Copy& c = entry.second;
    // A copy only noted (a tint asked for once, as a twinkle's) matters only to the next frame.
    const bool noted = !c.texture && c.picture.empty();
    if (c.lastFrame + (noted ? 1 : kScaledKeepFrames) >= frame_) return false;
    if (c.texture) {
      int w = 0, h = 0;
      SDL_QueryTexture(c.texture.get(), nullptr, nullptr, &w, &h);
      bytes_ -= size_t(w) * size_t(h) * 4;
    }
    pictureBytes_ -= c.picture.empty() ? 0 : c.picture.bytes();
    return true;
  });
  std::erase_if(stretched_, [this](const auto& entry) {
    if (entry.second.lastFrame + kScaledKeepFrames >= frame_) return false;
    pictureBytes_ -= entry.second.argb.size() * 4;
    return true;
  });
}

}  // namespace engine::sdl
