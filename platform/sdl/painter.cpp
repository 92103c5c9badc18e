#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "platform/sdl/scaled_copies.h"

namespace engine::sdl {

namespace {

std::string cacheKey(const Sprite& s, int w, int h) {
  // The drawing's address tells apart recipes that share an art name.
  static_assert(sizeof(Drawing) == sizeof(std::uintptr_t));
  std::uintptr_t recipe = 0;
  std::memcpy(&recipe, &s.drawing, sizeof recipe);
  std::string key = s.art + '@' + std::to_string(recipe);
  key += '|' + s.color.toHex() + s.accent.toHex() + '|' + std::to_string(w) + 'x' + std::to_string(h);
  for (const auto& [name, value] : s.parameters) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "=%g;", static_cast<double>(value));
    key += name + buf;
  }
  return key;
}

}  // namespace

int Painter::sizeBucket(float pixels) {
  int side = 16;
  while (side < 1024 && static_cast<float>(side) < pixels) side *= 2;
  return side;
}

TexturePtr makeTexture(SDL_Renderer& renderer, SDL_Surface& pixels) {
  // ARGB is what SDL's software renderer draws into: its blits then skip a swizzle per pixel.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(&pixels, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return nullptr;
  TexturePtr texture(SDL_CreateTextureFromSurface(&renderer, argb.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  tagTexture(*texture);
  // Art is painted a little larger than it is shown: filtered, whatever the renderer's default.
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return texture;
}

TexturePtr makeTexture(SDL_Renderer& renderer, const PixelCanvas& canvas) {
  std::vector<uint8_t> bytes = canvas.bytes();
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.width(), canvas.height(), 32,
                                                        canvas.width() * 4, SDL_PIXELFORMAT_ABGR8888));
  return surface ? makeTexture(renderer, *surface) : nullptr;
}

SDL_Texture* Painter::texture(const Sprite& sprite, float pixelWidth, float pixelHeight) {
  const float w = std::isfinite(pixelWidth) ? std::clamp(pixelWidth, 1.0f, 4096.0f) : 1.0f;
  const float h = std::isfinite(pixelHeight) ? std::clamp(pixelHeight, 1.0f, 4096.0f) : 1.0f;
  // The longer side picks the bucket; the shorter keeps the drawing's proportions.
  const int side = sizeBucket(std::max(w, h));
  const int tw = w >= h ? side : std::max(4, static_cast<int>(std::lround(static_cast<float>(side) * w / h)));
  const int th = h >= w ? side : std::max(4, static_cast<int>(std::lround(static_cast<float>(side) * h / w)));
  const std::string key = cacheKey(sprite, tw, th);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
  // Many distinct looks (a colour tween on the art itself) must not grow memory forever.
  if (cache_.size() >= 1024) cache_.clear();
  TexturePtr made = makeTexture(renderer_, paintSprite(sprite, tw, th));
  if (!made) {
    log::warning(std::string("sdl: could not make a texture for \"") + sprite.art + "\": " + SDL_GetError());
    return nullptr;
  }
  return cache_.emplace(key, std::move(made)).first->second.get();
}

}  // namespace engine::sdl
