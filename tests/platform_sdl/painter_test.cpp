// The painter: sprites become textures painted by their own drawing, one per look and size bucket.
#include <SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/sdl/painter.h"

namespace {

using engine::Rgba;
using engine::Sprite;

void paintDisc(engine::PixelCanvas& cv, const Sprite& s) { cv.fill(engine::circle(cv.centre(), cv.radius()), s.color); }

Sprite look(const std::string& art) {
  Sprite s;
  s.art = art;
  s.drawing = paintDisc;
  s.color = {0.3f, 0.6f, 1, 1};
  return s;
}

class PainterTextures : public testing::Test {
 protected:
  engine::sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888)};
  engine::sdl::RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
};

TEST_F(PainterTextures, OneTexturePerLookAndSizeBucket) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  engine::sdl::Painter painter(*renderer);
  Sprite coin = look("coin");
  SDL_Texture* first = painter.texture(coin, 50, 50);
  ASSERT_NE(first, nullptr);
  int w = 0, h = 0;
  SDL_QueryTexture(first, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 64);  // 50 pixels on screen paint at the next power of two
  EXPECT_EQ(h, 64);
  EXPECT_EQ(painter.texture(coin, 60, 60), first);  // same bucket, same look: cached
  EXPECT_EQ(painter.cachedCount(), 1u);

  EXPECT_NE(painter.texture(coin, 100, 100), first);  // a bigger bucket is painted anew
  coin.color = {1, 0, 0, 1};
  EXPECT_NE(painter.texture(coin, 50, 50), first);  // so is another colour
  coin.parameters["variant"] = 2;
  painter.texture(coin, 50, 50);
  EXPECT_EQ(painter.cachedCount(), 4u);

  Sprite other = look("coin");
  other.drawing = nullptr;  // the same name painted by another recipe is another texture
  EXPECT_NE(painter.texture(other, 50, 50), first);
  EXPECT_EQ(painter.cachedCount(), 5u);

  SDL_Texture* tall = painter.texture(look("hull"), 40, 100);
  SDL_QueryTexture(tall, nullptr, nullptr, &w, &h);
  EXPECT_EQ(h, 128);
  EXPECT_EQ(w, 51);  // the proportions of the drawing are kept
}

// What a texture shows, read back by copying it onto the renderer's surface.
std::vector<Uint32> shown(SDL_Renderer& renderer, SDL_Texture* texture) {
  SDL_SetRenderDrawColor(&renderer, 0, 0, 0, 255);
  SDL_RenderClear(&renderer);
  SDL_RenderCopy(&renderer, texture, nullptr, nullptr);
  std::vector<Uint32> pixels(64 * 64);
  SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 64 * 4);
  return pixels;
}

TEST_F(PainterTextures, NotedArtIsPaintedAllAtOnceAsItWouldBeOneByOne) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  engine::sdl::Painter oneByOne(*renderer), together(*renderer);
  std::vector<Sprite> looks;
  for (int i = 0; i < 6; ++i) {
    looks.push_back(look("disc" + std::to_string(i)));
    looks.back().color = {0.15f * static_cast<float>(i), 0.5f, 1 - 0.1f * static_cast<float>(i), 1};
  }
  together.setNoting(true);
  for (const Sprite& s : looks) EXPECT_EQ(together.texture(s, 40, 40), nullptr);  // noted, not painted
  EXPECT_EQ(together.texture(looks[0], 40, 40), nullptr);                        // noted once
  together.setNoting(false);
  EXPECT_TRUE(together.paintNoted());
  EXPECT_FALSE(together.paintNoted());
  EXPECT_EQ(together.cachedCount(), looks.size());
  for (const Sprite& s : looks) {
    SDL_Texture* painted = together.texture(s, 40, 40);
    ASSERT_NE(painted, nullptr) << s.art;
    EXPECT_EQ(shown(*renderer, painted), shown(*renderer, oneByOne.texture(s, 40, 40))) << s.art;
  }
  EXPECT_EQ(together.cachedCount(), looks.size());  // all were there already
}

TEST_F(PainterTextures, ArtGrowingToABigSizeShowsItsSmallerSizeUntilTheHelperHasPaintedIt) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  engine::sdl::Painter painter(*renderer);
  const Sprite burst = look("burst");
  SDL_Texture* first = painter.texture(burst, 900, 900);
  EXPECT_NE(first, nullptr) << "nothing to stand in: painted at once";
  EXPECT_EQ(painter.texture(burst, 900, 900), first);
  SDL_Texture* small = painter.texture(look("glow"), 200, 200);
  ASSERT_NE(small, nullptr);
  painter.setNoting(true);  // also while a frame notes what is missing
  EXPECT_EQ(painter.texture(look("glow"), 700, 700), small);
  painter.setNoting(false);
  EXPECT_TRUE(painter.painting());
  for (int i = 0; i < 1000 && !painter.takePainted(); ++i) SDL_Delay(5);
  EXPECT_FALSE(painter.painting());
  SDL_Texture* big = painter.texture(look("glow"), 700, 700);
  int w = 0, h = 0;
  SDL_QueryTexture(big, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(painter.cachedCount(), 3u);

  // A painter that goes while its helper paints stops it cleanly.
  engine::sdl::Painter leaving(*renderer);
  leaving.texture(look("glow"), 100, 100);
  leaving.texture(look("glow"), 1000, 1000);
}

// Art painted ahead (a screen not shown yet) is painted on the helper, found without painting
// once it is done, and hands its pixels on.
TEST_F(PainterTextures, ArtPaintedAheadIsReadyWhenAskedFor) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  engine::sdl::Painter painter(*renderer);
  int handed = 0;
  painter.handPixelsTo([&](SDL_Texture&, std::vector<uint32_t> argb, int w, int h) {
    EXPECT_EQ(argb.size(), size_t(w) * size_t(h));
    ++handed;
  });
  const Sprite burst = look("burst");
  EXPECT_EQ(painter.painted(burst, 1000, 1000), nullptr);
  painter.paintAhead(burst, 1000, 1000);
  painter.paintAhead(burst, 990, 990);  // the same size: asked for once
  EXPECT_TRUE(painter.painting());
  for (int i = 0; i < 1000 && !painter.takePainted(); ++i) SDL_Delay(5);
  EXPECT_FALSE(painter.painting());
  SDL_Texture* ready = painter.painted(burst, 1000, 1000);
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(painter.texture(burst, 1000, 1000), ready);
  EXPECT_EQ(painter.painted(burst, 100, 100), nullptr) << "only the size painted";
  EXPECT_EQ(painter.cachedCount(), 1u);
  EXPECT_EQ(handed, 1);
}

TEST(Painter, SizeBucketsArePowersOfTwoWithinLimits) {
  EXPECT_EQ(engine::sdl::Painter::sizeBucket(0), 16);
  EXPECT_EQ(engine::sdl::Painter::sizeBucket(16), 16);
  EXPECT_EQ(engine::sdl::Painter::sizeBucket(17), 32);
  EXPECT_EQ(engine::sdl::Painter::sizeBucket(300), 512);
  EXPECT_EQ(engine::sdl::Painter::sizeBucket(1e9f), 1024);
  EXPECT_EQ(engine::sdl::Painter::sizeBucket(std::numeric_limits<float>::quiet_NaN()), 16);
}

}  // namespace
