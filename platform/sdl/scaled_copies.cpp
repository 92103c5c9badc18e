#include "platform/sdl/scaled_copies.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace engine::sdl {

namespace {

// A copy unused for this many frames (a second) goes; sizes that animate never stay.
constexpr uint64_t kScaledKeepFrames = 60;
// Prepared copies are the size they are on screen; this bounds them on any window.
constexpr size_t kScaledMaxBytes = 48u << 20;
constexpr int kMaxSide = 4096;
// Big pictures are blended on up to this many cores.
constexpr size_t kBlendThreads = 4;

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

ScaledCopies::ScaledCopies(SDL_Renderer& renderer)
    : renderer_(renderer),
      crew_(std::make_unique<WorkCrew>(std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), kBlendThreads) - 1)) {}

SDL_Texture* ScaledCopies::prepared(SDL_Texture& source, const SDL_Rect& part, int w, int h, SDL_Color tint) {
  Copy* copy = prepare(source, part, w, h, tint);
  return copy ? copy->texture.get() : nullptr;
}

bool ScaledCopies::blend(SDL_Surface& target, SDL_Texture& source, const SDL_Rect& part, int x, int y, int w, int h,
                         SDL_Color tint) {
  if (!SpannedPicture::blendable(target)) return false;
  Copy* copy = prepare(source, part, w, h, tint);
  if (!copy || !copy->texture) return false;
  if (copy->picture.empty()) {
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
  return copy->picture.blendInto(target, x, y, crew_.get());
}

ScaledCopies::Copy* ScaledCopies::prepare(SDL_Texture& source, const SDL_Rect& part, int w, int h, SDL_Color tint) {
  const auto tag = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(&source));
  if (tag == 0 || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  const Key key{tag, part.x, part.y, part.w, part.h, w, h,
                uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a};
  Copy& copy = copies_[key];
  const bool askedLastFrame = copy.lastFrame + 1 == frame_;  // not twice in one frame: a redrawn frame
  copy.lastFrame = frame_;
  if (copy.texture || !askedLastFrame) return &copy;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (bytes_ + bytes > kScaledMaxBytes) return nullptr;
  TexturePtr made(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!made) return nullptr;
  // The same stretch and tint the copy would make, written once instead of blended each frame.
  SDL_Texture* target = SDL_GetRenderTarget(&renderer_);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(&source, &blend);
  SDL_SetTextureBlendMode(&source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(&source, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(&source, tint.a);
  const bool drawn = SDL_SetRenderTarget(&renderer_, made.get()) == 0 && SDL_RenderCopy(&renderer_, &source, &part, nullptr) == 0;
  SDL_SetRenderTarget(&renderer_, target);
  SDL_SetTextureBlendMode(&source, blend);
  if (!drawn) return nullptr;
  SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
  bytes_ += bytes;
  copy.texture = std::move(made);
  return &copy;
}

void ScaledCopies::endFrame() {
  ++frame_;
  if (frame_ % 16 != 0) return;
  std::erase_if(copies_, [this](const auto& entry) {
    const Copy& c = entry.second;
    if (c.lastFrame + kScaledKeepFrames >= frame_) return false;
    if (c.texture) {
      int w = 0, h = 0;
      SDL_QueryTexture(c.texture.get(), nullptr, nullptr, &w, &h);
      bytes_ -= size_t(w) * size_t(h) * 4;
    }
    pictureBytes_ -= c.picture.empty() ? 0 : c.picture.bytes();
    return true;
  });
}

}  // namespace engine::sdl
