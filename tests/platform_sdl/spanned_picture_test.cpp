// Pictures blended by their runs land exactly as SDL's own blend puts the same pixels, cut by
// any edge, into either surface the renderer draws into; tinted copies blended by hand are SDL's
// own tinted copy, then SDL's blend of the prepared texture, whatever the tint.
#include "platform/sdl/spanned_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/scaled_copies.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/work_crew.h"

// A namespace of the file's own keeps its using-directive out of the other files of a unity batch.
namespace spanned_picture_test {
namespace {

using namespace engine::sdl;

constexpr int kTargetW = 320, kTargetH = 200;

// Art with every kind of row: clear margins, solid middles, every alpha on a ramp, short clear
// and solid stretches inside see-through ones, and noise.
std::vector<uint32_t> testArt(int w, int h) {
  std::mt19937 random(7);
  std::vector<uint32_t> p(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t rgb = random() & 0xffffffu;
      uint32_t a = 0;
      switch (y % 6) {
        case 0: a = uint32_t(x * 255 / (w - 1)); break;  // the whole ramp
        case 1: a = x < 10 || x >= w - 10 ? 0 : x < 16 || x >= w - 16 ? 128 : 255; break;  // a framed panel
        case 2: a = (x / 3) % 3 == 0 ? 0 : (x / 3) % 3 == 1 ? 255 : 77; break;  // short stretches
        case 3: a = random() & 255u; break;
        case 4: a = random() % 3 == 0 ? 0 : random() % 2 ? 255 : 1 + random() % 254; break;
        default: a = x % 17 < 8 ? 0 : 200; break;
      }
      p[size_t(y) * size_t(w) + size_t(x)] = a << 24 | rgb;
    }
  return p;
}

// A target full of noise, its alpha channel too, so that every blend shows.
SurfacePtr noisyTarget(Uint32 format) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kTargetW, kTargetH, 32, format));
  std::mt19937 random(11);
  for (int y = 0; y < kTargetH; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kTargetW; ++x) row[x] = static_cast<uint32_t>(random());
  }
  return s;
}

std::vector<uint32_t> pixelsOf(const SDL_Surface& s) {
  std::vector<uint32_t> out(size_t(kTargetW) * kTargetH);
  for (int y = 0; y < kTargetH; ++y) std::memcpy(&out[size_t(y) * kTargetW], static_cast<const uint8_t*>(s.pixels) + y * s.pitch, kTargetW * 4);
  return out;
}

// Blends w × h of the test art at (x, y), one by one and four at a time, into both kinds of
// surface, and checks each against SDL's blit of the same pixels.
void expectBlendedAsSdlBlends(int w, int h, int x, int y, WorkCrew* crew = nullptr) {
  const auto art = testArt(w, h);
  const SpannedPicture picture(art, w, h);
  SurfacePtr source(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(source);
  for (int r = 0; r < h; ++r) std::memcpy(static_cast<uint8_t*>(source->pixels) + r * source->pitch, &art[size_t(r) * w], w * 4);
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);

  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SurfacePtr sdls = noisyTarget(format);
    SDL_Rect dst{x, y, w, h};
    ASSERT_EQ(SDL_BlitSurface(source.get(), nullptr, sdls.get(), &dst), 0) << SDL_GetError();
    const auto expected = pixelsOf(*sdls);
    for (const bool wide : {true, false}) {
      SpannedPicture::allowWide(wide);
      SurfacePtr ours = noisyTarget(format);
      ASSERT_TRUE(picture.blendInto(*ours, x, y, crew));
      EXPECT_TRUE(pixelsOf(*ours) == expected) << SDL_GetPixelFormatName(format) << (wide ? ", wide" : ", one by one");
    }
    SpannedPicture::allowWide(true);
  }
}

struct Place {
  const char* name;
  int x, y;
};
void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

class SpannedBlend : public testing::TestWithParam<Place> {};

TEST_P(SpannedBlend, IsSdlsBlendOfTheSamePixels) { expectBlendedAsSdlBlends(150, 96, GetParam().x, GetParam().y); }

INSTANTIATE_TEST_SUITE_P(Places, SpannedBlend,
                         testing::Values(Place{"Inside", 40, 30}, Place{"CutByTheLeft", -37, 50},
                                         Place{"CutByTheRight", kTargetW - 101, 20}, Place{"CutByTheTop", 90, -41},
                                         Place{"CutByTheBottom", 100, kTargetH - 13}, Place{"CutByTwoCorners", -20, kTargetH - 50},
                                         Place{"OffScreen", kTargetW + 3, 10}, Place{"JustOffTheTop", 10, -96}),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

TEST(SpannedPicture, ABigPictureSharedOutAmongCoresIsBlendedTheSame) {
  constexpr int w = 2 * kTargetW, h = 2 * kTargetH;  // bigger than the target on every side
  ASSERT_GT(SpannedPicture(testArt(w, h), w, h).drawnPixels(), size_t(96 * 1024)) << "too small to be shared out";
  WorkCrew crew(3);
  expectBlendedAsSdlBlends(w, h, -20, -30, &crew);
}

TEST(SpannedPicture, IsBlendedOnlyIntoThirtyTwoBitRgb) {
  const SpannedPicture picture(testArt(16, 16), 16, 16);
  for (const Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB565}) {
    SurfacePtr other(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, format));
    ASSERT_TRUE(other);
    EXPECT_FALSE(picture.blendInto(*other, 0, 0)) << SDL_GetPixelFormatName(format);
  }
  EXPECT_TRUE(SpannedPicture().empty());
  EXPECT_TRUE(SpannedPicture(std::vector<uint32_t>(5), 2, 2).empty()) << "pixels that do not fill the size";
}

// A copy stretched and tinted, blended by hand into the renderer's surface: on the frame it is
// first asked for, SDL's own tinted copy (small copies; big ones are left to SDL); from the
// next, SDL's blend of the prepared texture.
struct Tinted {
  const char* name;
  SDL_Color tint;
  int w, h;
};
void PrintTo(const Tinted& t, std::ostream* os) { *os << t.name; }

class TintedCopy : public testing::TestWithParam<Tinted> {};

TEST_P(TintedCopy, IsSdlsCopyFirstThenSdlsBlendOfThePreparedTexture) {
  const Tinted& c = GetParam();
  const SDL_Color tint = c.tint;
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kTargetW, kTargetH, 32, format));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    constexpr int aw = 64, ah = 48;
    const auto art = testArt(aw, ah);
    TexturePtr texture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, aw, ah));
    ASSERT_TRUE(texture);
    SDL_UpdateTexture(texture.get(), nullptr, art.data(), aw * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    tagTexture(*texture);
    const SDL_Rect part{4, 2, 56, 44}, dst{30, 20, c.w, c.h};
    auto background = [&] {
      SDL_SetRenderDrawColor(renderer.get(), 30, 60, 140, 255);
      SDL_RenderClear(renderer.get());
      SDL_SetRenderDrawColor(renderer.get(), 250, 200, 20, 255);
      const SDL_Rect stripe{0, 50, kTargetW, 30};
      SDL_RenderFillRect(renderer.get(), &stripe);
      SDL_RenderFlush(renderer.get());
    };
    const std::string where = SDL_GetPixelFormatName(format);

    ScaledCopies sdlCopies(*renderer), ourCopies(*renderer);
    sdlCopies.endFrame(), ourCopies.endFrame();  // a frame with nothing asked for
    background();
    SDL_SetTextureColorMod(texture.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture.get(), tint.a);
    SDL_RenderCopy(renderer.get(), texture.get(), &part, &dst);
    SDL_RenderFlush(renderer.get());
    const auto sdlsOwn = pixelsOf(*surface);
    background();
    const bool small = c.w * c.h <= 128 * 128;
    EXPECT_EQ(ourCopies.blend(*surface, *texture, part, dst.x, dst.y, dst.w, dst.h, tint), small) << where;
    if (small) {
      EXPECT_TRUE(pixelsOf(*surface) == sdlsOwn) << where << ": first asked for";
    }
    EXPECT_EQ(ourCopies.prepared(*texture, part, dst.w, dst.h, tint), nullptr) << where << ": asked for once";
    sdlCopies.prepared(*texture, part, dst.w, dst.h, tint);
    sdlCopies.endFrame(), ourCopies.endFrame();

    for (const char* pass : {"prepared", "kept"}) {
      background();
      SDL_Texture* ready = sdlCopies.prepared(*texture, part, dst.w, dst.h, tint);
      ASSERT_TRUE(ready) << pass;
      SDL_RenderCopy(renderer.get(), ready, nullptr, &dst);
      SDL_RenderFlush(renderer.get());
      const auto expected = pixelsOf(*surface);
      background();
      ASSERT_TRUE(ourCopies.blend(*surface, *texture, part, dst.x, dst.y, dst.w, dst.h, tint)) << where << ", " << pass;
      EXPECT_TRUE(pixelsOf(*surface) == expected) << where << ", " << pass;
      sdlCopies.endFrame(), ourCopies.endFrame();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tints, TintedCopy,
                         testing::Values(Tinted{"Plain", {255, 255, 255, 255}, 150, 101},
                                         Tinted{"Coloured", {255, 180, 90, 255}, 150, 101},
                                         Tinted{"SeeThrough", {255, 255, 255, 140}, 150, 101},
                                         Tinted{"ColouredAndSeeThrough", {90, 200, 255, 60}, 150, 101},
                                         Tinted{"AlmostGone", {255, 255, 255, 1}, 150, 101},
                                         Tinted{"Gone", {255, 255, 255, 0}, 150, 101},
                                         Tinted{"UnstretchedAndTinted", {200, 220, 255, 170}, 56, 44},
                                         Tinted{"ShrunkAndTinted", {255, 230, 120, 93}, 7, 5},
                                         Tinted{"BigAndTinted", {255, 210, 160, 200}, 200, 120},
                                         Tinted{"BigAndPlain", {255, 255, 255, 255}, 260, 150}),
                         [](const testing::TestParamInfo<Tinted>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spanned_picture_test
