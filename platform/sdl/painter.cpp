#include "platform/sdl/painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/log.h"
#include "platform/sdl/scaled_copies.h"

namespace engine::sdl {

namespace {

// What tells looks apart: the art, its recipe, colours and parameters; a size is added to it.
std::string lookKey(const Sprite& s) {
  // The drawing's address tells apart recipes that share an art name.
  static_assert(sizeof(Drawing) == sizeof(std::uintptr_t));
  std::uintptr_t recipe = 0;
  std::memcpy(&recipe, &s.drawing, sizeof recipe);
  std::string key = s.art + '@' + std::to_string(recipe);
  key += '|' + s.color.toHex() + s.accent.toHex() + '|';
  for (const auto& [name, value] : s.parameters) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "=%g;", static_cast<double>(value));
    key += name + buf;
  }
  return key;
}

std::string sizedKey(const std::string& look, int w, int h) { return look + '|' + std::to_string(w) + 'x' + std::to_string(h); }

// The texture's size for a drawing of w × h on screen painted at `side` for its longer side:
// the shorter keeps the drawing's proportions.
std::pair<int, int> paintedSize(float w, float h, int side) {
  const int tw = w >= h ? side : std::max(4, static_cast<int>(std::lround(static_cast<float>(side) * w / h)));
  const int th = h >= w ? side : std::max(4, static_cast<int>(std::lround(static_cast<float>(side) * h / w)));
  return {tw, th};
}

// A canvas's pixels as ARGB, what textures are made of: turned where the canvas was painted (on
// a helper, for big sizes), so that the thread drawing frames only copies them into a texture.
std::vector<uint32_t> argbPixels(const PixelCanvas& canvas) {
  const std::vector<uint8_t> rgba = canvas.bytes();
  std::vector<uint32_t> argb(rgba.size() / 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  return argb;
}

// A texture of painted ARGB pixels (rows top to bottom).
TexturePtr texturePainted(SDL_Renderer& renderer, const std::vector<uint32_t>& argb, int width, int height) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888));
  return surface ? makeTexture(renderer, *surface) : nullptr;
}

}  // namespace

int Painter::sizeBucket(float pixels) {
  int side = 16;
  while (side < 1024 && static_cast<float>(side) < pixels) side *= 2;
  return side;
}

TexturePtr makeTexture(SDL_Renderer& renderer, SDL_Surface& pixels) {
  // ARGB is what SDL's software renderer draws into: its blits then skip a swizzle per pixel.
  SurfacePtr converted;
  SDL_Surface* argb = &pixels;
  if (pixels.format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted.reset(SDL_ConvertSurfaceFormat(&pixels, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) return nullptr;
    argb = converted.get();
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(&renderer, argb));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  tagTexture(*texture);
  // Art is painted a little larger than it is shown: filtered, whatever the renderer's default.
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return texture;
}

TexturePtr makeTexture(SDL_Renderer& renderer, const PixelCanvas& canvas) {
  return texturePainted(renderer, argbPixels(canvas), canvas.width(), canvas.height());
}

Painter::Sized Painter::sized(const Sprite& sprite, float pixelWidth, float pixelHeight) {
  Sized s;
  s.w = std::isfinite(pixelWidth) ? std::clamp(pixelWidth, 1.0f, 4096.0f) : 1.0f;
  s.h = std::isfinite(pixelHeight) ? std::clamp(pixelHeight, 1.0f, 4096.0f) : 1.0f;
  // The longer side picks the bucket.
  s.side = sizeBucket(std::max(s.w, s.h));
  std::tie(s.tw, s.th) = paintedSize(s.w, s.h, s.side);
  s.look = lookKey(sprite);
  s.key = sizedKey(s.look, s.tw, s.th);
  return s;
}

SDL_Texture* Painter::painted(const Sprite& sprite, float pixelWidth, float pixelHeight) const {
  const auto it = cache_.find(sized(sprite, pixelWidth, pixelHeight).key);
  return it != cache_.end() ? it->second.get() : nullptr;
}

void Painter::paintAhead(const Sprite& sprite, float pixelWidth, float pixelHeight) {
  Sized s = sized(sprite, pixelWidth, pixelHeight);
  if (!cache_.contains(s.key)) paintOnHelper(std::move(s.key), sprite, s.tw, s.th, true);
}

SDL_Texture* Painter::texture(const Sprite& sprite, float pixelWidth, float pixelHeight) {
  Sized sizedLook = sized(sprite, pixelWidth, pixelHeight);
  const float w = sizedLook.w, h = sizedLook.h;
  const int side = sizedLook.side, tw = sizedLook.tw, th = sizedLook.th;
  const std::string& look = sizedLook.look;
  std::string& key = sizedLook.key;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
  // While a frame is drawn, any size that another can stand in for goes to the helper too: a
  // growing picture shown a frame at its neighbouring size costs less than the frame drawn twice.
  if (side >= kHelperFromSide || noting_)
    if (SDL_Texture* other = standIn(look, w, h, side)) {
      paintOnHelper(std::move(key), sprite, tw, th);
      return other;
    }
  if (noting_) {
    if (std::none_of(noted_.begin(), noted_.end(), [&](const Noted& n) { return n.key == key; }))
      noted_.push_back({std::move(key), sprite, tw, th, {}, false});
    return nullptr;
  }
  return made(key, sprite, argbPixels(paintSprite(sprite, tw, th)), tw, th);
}

SDL_Texture* Painter::standIn(const std::string& look, float w, float h, int side) const {
  // The nearest size painted: the next larger first (sharper), else the next smaller.
  for (int step = 1; step <= 6; ++step)
    for (const int other : {side << step, side >> step}) {
      if (other < 16 || other > 1024) continue;
      const auto [ow, oh] = paintedSize(w, h, other);
      if (auto it = cache_.find(sizedKey(look, ow, oh)); it != cache_.end()) return it->second.get();
    }
  return nullptr;
}

void Painter::paintOnHelper(std::string key, const Sprite& sprite, int width, int height, bool ahead) {
  if (!onHelper_.insert(key).second) return;
  {
    std::lock_guard lock(mutex_);
    // What a frame shows a stand-in for comes before what is painted ahead.
    const auto at = ahead ? queued_.end() : std::find_if(queued_.begin(), queued_.end(), [](const Noted& n) { return n.ahead; });
    queued_.insert(at, Noted{std::move(key), sprite, width, height, {}, ahead});
  }
  if (!helper_.joinable()) helper_ = std::jthread([this](std::stop_token stop) { help(stop); });
  wake_.notify_one();
}

void Painter::help(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // A painter that goes waits for the size being painted, not for the rest of the queue.
  while (wake_.wait(lock, stop, [this] { return !queued_.empty(); }) && !stop.stop_requested()) {
    Noted job = std::move(queued_.front());
    queued_.pop_front();
    lock.unlock();
    job.pixels = argbPixels(paintSprite(job.sprite, job.width, job.height));
    lock.lock();
    painted_.push_back(std::move(job));
  }
}

bool Painter::takePainted() {
  std::vector<Noted> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(painted_);
  }
  for (Noted& n : ready) {
    onHelper_.erase(n.key);
    made(n.key, n.sprite, std::move(n.pixels), n.width, n.height);
  }
  return !ready.empty();
}

bool Painter::painting() const { return !onHelper_.empty(); }

Painter::~Painter() {
  // The helper stops before the queue it reads goes.
  if (helper_.joinable()) {
    helper_.request_stop();
    helper_.join();
  }
}

bool Painter::paintNoted() {
  if (noted_.empty()) return false;
  // Drawings are plain functions of their sprite: each is painted on whichever core is free.
  std::vector<std::vector<uint32_t>> painted(noted_.size());
  std::atomic<size_t> next{0};
  auto paint = [&] {
    for (size_t i; (i = next++) < noted_.size();)
      painted[i] = argbPixels(paintSprite(noted_[i].sprite, noted_[i].width, noted_[i].height));
  };
  {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> helpers;
    for (size_t i = 1; i < std::min(cores, noted_.size()); ++i) helpers.emplace_back(paint);
    paint();
  }
  for (size_t i = 0; i < noted_.size(); ++i)
    made(noted_[i].key, noted_[i].sprite, std::move(painted[i]), noted_[i].width, noted_[i].height);
  noted_.clear();
  return true;
}

SDL_Texture* Painter::made(const std::string& key, const Sprite& sprite, std::vector<uint32_t> argb, int width, int height) {
  SDL_Texture* texture = keep(key, texturePainted(renderer_, argb, width, height), sprite);
  // Big art's pixels go to whoever resamples it, who would otherwise read them back from the texture.
  if (texture && handPixels_ && std::max(width, height) >= kHelperFromSide) handPixels_(*texture, std::move(argb), width, height);
  return texture;
}

SDL_Texture* Painter::keep(const std::string& key, TexturePtr made, const Sprite& sprite) {
  if (!made) {
    log::warning(std::string("sdl: could not make a texture for \"") + sprite.art + "\": " + SDL_GetError());
    return nullptr;
  }
  // Many distinct looks (a colour tween on the art itself) must not grow memory forever.
  if (cache_.size() >= 1024) cache_.clear();
  return cache_.insert_or_assign(key, std::move(made)).first->second.get();
}

}  // namespace engine::sdl
