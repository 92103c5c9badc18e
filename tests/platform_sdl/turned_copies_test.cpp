// Turned and cut copies resampled by hand look as SDL's own turned copy does, and are kept.
#include "platform/sdl/turned_copies.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/scaled_copies.h"

// A namespace of the file's own keeps its using-directive out of the other files of a unity batch.
namespace turned_copies_test {
namespace {

using namespace engine::sdl;

constexpr int kTurnW = 640, kTurnH = 400;

struct Case {
  const char* name;
  SDL_Rect dst;
  double degrees;
  bool mirrored;
  SDL_Color tint;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TurnedCopy : public testing::TestWithParam<Case> {
 public:
  void SetUp() override {
    ASSERT_TRUE(renderer) << SDL_GetError();
    // A drawing with a different colour in each corner and a clear margin, so that a turn,
    // a mirror or a shift each show.
    std::vector<Uint32> p = artPixels();
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormatFrom(p.data(), 64, 48, 32, 64 * 4, SDL_PIXELFORMAT_ARGB8888));
    art.reset(SDL_CreateTextureFromSurface(renderer.get(), pixels.get()));
    ASSERT_TRUE(art);
    SDL_SetTextureBlendMode(art.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(art.get(), SDL_ScaleModeLinear);
    tagTexture(*art);
  }
  // The drawing's pixels, ARGB: clear margins keep some colour, as painted art may.
  static std::vector<Uint32> artPixels() {
    std::vector<Uint32> p(64 * 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const Uint32 r = Uint32(x * 4), g = Uint32(y * 5), b = x + y < 40 ? 255u : 30u;
        const Uint32 a = x < 4 || y < 4 ? 0u : 255u;
        p[static_cast<size_t>(y * 64 + x)] = a << 24 | r << 16 | g << 8 | b;
      }
    return p;
  }
  std::vector<Uint32> frame() {
    std::vector<Uint32> out(kTurnW * kTurnH);
    SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), kTurnW * 4);
    return out;
  }
  void clear() {
    SDL_SetRenderDrawColor(renderer.get(), 20, 30, 90, 255);
    SDL_RenderClear(renderer.get());
  }

  SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kTurnW, kTurnH, 32, SDL_PIXELFORMAT_ARGB8888)};
  RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
  TexturePtr art;
  const SDL_Rect part{0, 0, 64, 48};
};

TEST_P(TurnedCopy, LooksAsSdlsOwnTurnedCopy) {
  const Case& c = GetParam();
  clear();
  SDL_SetTextureColorMod(art.get(), c.tint.r, c.tint.g, c.tint.b);
  SDL_SetTextureAlphaMod(art.get(), c.tint.a);
  SDL_RenderCopyEx(renderer.get(), art.get(), &part, &c.dst, c.degrees, nullptr,
                   c.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  const auto sdls = frame();

  clear();
  TurnedCopies copies(*renderer);
  const auto made = copies.copy(*art, part, c.dst, c.degrees, c.mirrored, c.tint, kTurnW, kTurnH);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->part.w, made->onScreen.w);
  EXPECT_EQ(made->part.h, made->onScreen.h);
  SDL_RenderCopy(renderer.get(), made->texture, &made->part, &made->onScreen);
  const auto ours = frame();

  // The two filter differently along the edges; anywhere else they agree closely.
  double sum = 0;
  int far = 0;
  for (size_t i = 0; i < ours.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(int(ours[i] >> shift & 255) - int(sdls[i] >> shift & 255));
      sum += d;
      far += d > 60;
    }
  EXPECT_LT(sum / (3.0 * ours.size()), 2.5);
  EXPECT_LT(far, 3 * (c.dst.w + c.dst.h)) << "more than an edge's worth of pixels differ";
}

INSTANTIATE_TEST_SUITE_P(
    Copies, TurnedCopy,
    testing::Values(Case{"Turned30", {60, 40, 128, 96}, 30, false, {255, 255, 255, 255}},
                    Case{"MirroredAndTurned200", {70, 30, 100, 75}, 200, true, {255, 255, 255, 255}},
                    Case{"TintedAndSeeThrough", {60, 40, 128, 96}, 75, false, {255, 180, 90, 160}},
                    Case{"UprightCutByTheCorner", {-40, -30, 160, 120}, 0, false, {255, 255, 255, 255}},
                    Case{"TurnedAndCutByTheEdge", {150, 20, 160, 120}, 12, false, {255, 255, 255, 255}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Blended straight into the surface, whether resampled on the way (a first frame) or kept (the
// frames after), several pixels at a time or one by one, it is to the bit what SDL's blend of
// the made copy gives.
void expectBlendedInAsSdlBlends(TurnedCopy& t, const Case& c) {
  t.clear();
  TurnedCopies made(*t.renderer);
  const auto copy = made.copy(*t.art, t.part, c.dst, c.degrees, c.mirrored, c.tint, kTurnW, kTurnH);
  ASSERT_TRUE(copy);
  SDL_RenderCopy(t.renderer.get(), copy->texture, &copy->part, &copy->onScreen);
  const auto sdls = t.frame();

  for (const bool wide : {true, false}) {
    TurnedCopies::allowWide(wide);
    TurnedCopies blended(*t.renderer);
    for (const char* pass : {"resampled on the way", "kept", "blended again"}) {
      t.clear();
      ASSERT_EQ(SDL_RenderFlush(t.renderer.get()), 0);
      ASSERT_TRUE(blended.draw(*t.surface, *t.art, t.part, c.dst, c.degrees, c.mirrored, c.tint)) << pass;
      blended.endFrame();
      EXPECT_TRUE(t.frame() == sdls) << pass << (wide ? ", wide" : ", one by one");
    }
  }
  TurnedCopies::allowWide(true);
}

TEST_P(TurnedCopy, BlendedInIsSdlsBlendOfTheCopy) { expectBlendedInAsSdlBlends(*this, GetParam()); }

// Big enough to be shared out among the cores, band by band.
TEST_F(TurnedCopy, ABigCopyIsBlendedInAsSdlBlendsIt) {
  expectBlendedInAsSdlBlends(*this, {"Big", {20, -10, 600, 420}, 15, false, {255, 210, 160, 200}});
}

// The pixels a texture was made of, handed over, are used as they are instead of being read
// back, and give the same picture.
TEST_F(TurnedCopy, HandedOverPixelsDrawAsReadBackOnes) {
  const SDL_Rect dst{60, 40, 128, 96};
  const SDL_Color tint{255, 200, 150, 220};
  auto drawn = [&](TurnedCopies& copies) {
    clear();
    EXPECT_EQ(SDL_RenderFlush(renderer.get()), 0);
    EXPECT_TRUE(copies.draw(*surface, *art, part, dst, 30, false, tint));
    return frame();
  };
  TurnedCopies read(*renderer);
  const auto readBack = drawn(read);

  TurnedCopies handed(*renderer);
  handed.adopt(*art, artPixels(), 64, 48);
  EXPECT_TRUE(drawn(handed) == readBack);

  std::vector<Uint32> other = artPixels();
  for (Uint32& p : other) p ^= 0x00ffffffu;
  TurnedCopies handedOther(*renderer);
  handedOther.adopt(*art, std::move(other), 64, 48);
  EXPECT_FALSE(drawn(handedOther) == readBack) << "the handed pixels were not used";

  TurnedCopies wrongSize(*renderer);
  wrongSize.adopt(*art, std::vector<Uint32>(32 * 48, 0xff000000u), 32, 48);
  EXPECT_TRUE(drawn(wrongSize) == readBack) << "pixels not of the texture's size are refused";
}

// A round drawing (clear corners) is visited only within its circle: what it draws is what the
// same drawing draws from a picture whose other half reaches every corner.
TEST_F(TurnedCopy, ARoundDrawingLooksTheSameVisitedOnlyInsideItsCircle) {
  auto disc = [](int x, int y) {
    const double dx = x + 0.5 - 32, dy = y + 0.5 - 32, d = std::hypot(dx, dy);
    const Uint32 a = d < 20 ? 255u : d < 30 ? Uint32(255 * (30 - d) / 10) : 0u;
    return a << 24 | Uint32(x * 4) << 16 | Uint32(y * 4) << 8 | 200u;
  };
  auto textureOf = [&](int w) {
    std::vector<Uint32> p(size_t(w) * 64, 0xff336699u);  // beyond the disc: solid to the corners
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) p[size_t(y * w + x)] = disc(x, y);
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormatFrom(p.data(), w, 64, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
    TexturePtr t(SDL_CreateTextureFromSurface(renderer.get(), pixels.get()));
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    tagTexture(*t);
    return t;
  };
  const TexturePtr round = textureOf(64), wide = textureOf(128);
  ASSERT_TRUE(round && wide);
  for (const auto& [dst, degrees] : {std::pair{SDL_Rect{100, 60, 200, 200}, 33.0}, {SDL_Rect{-60, -80, 500, 480}, 71.0},
                                     {SDL_Rect{300, 100, 90, 130}, 200.0}}) {
    std::vector<Uint32> frames[2];
    for (int i = 0; i < 2; ++i) {
      TurnedCopies copies(*renderer);
      clear();
      ASSERT_EQ(SDL_RenderFlush(renderer.get()), 0);
      ASSERT_TRUE(copies.draw(*surface, i ? *wide : *round, {0, 0, 64, 64}, dst, degrees, false, {255, 255, 255, 255}));
      frames[i] = frame();
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "turned " << degrees;
  }
}

TEST_F(TurnedCopy, IsBlendedOnlyIntoThirtyTwoBitRgb) {
  TurnedCopies copies(*renderer);
  const SDL_Color white{255, 255, 255, 255};
  for (const Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB565}) {
    SurfacePtr other(SDL_CreateRGBSurfaceWithFormat(0, kTurnW, kTurnH, 32, format));
    ASSERT_TRUE(other);
    EXPECT_FALSE(copies.draw(*other, *art, part, {50, 40, 128, 96}, 20, false, white)) << SDL_GetPixelFormatName(format);
  }
  SurfacePtr xrgb(SDL_CreateRGBSurfaceWithFormat(0, kTurnW, kTurnH, 32, SDL_PIXELFORMAT_RGB888));
  EXPECT_TRUE(copies.draw(*xrgb, *art, part, {50, 40, 128, 96}, 20, false, white));
  EXPECT_FALSE(copies.draw(*xrgb, *art, part, {kTurnW + 50, 10, 64, 48}, 30, false, white)) << "off screen";
}

TEST_F(TurnedCopy, ACopyThatStaysIsKeptAndOneThatMovesReusesItsTexture) {
  TurnedCopies copies(*renderer);
  const SDL_Color white{255, 255, 255, 255};
  const auto first = copies.copy(*art, part, {50, 40, 128, 96}, 20, false, white, kTurnW, kTurnH);
  ASSERT_TRUE(first);
  copies.endFrame();
  const auto again = copies.copy(*art, part, {50, 40, 128, 96}, 20, false, white, kTurnW, kTurnH);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->texture, first->texture);
  EXPECT_EQ(copies.size(), 1u);
  copies.endFrame();

  // Turned a little further, then again: the texture of the frame before serves the next.
  const auto turned = copies.copy(*art, part, {50, 40, 128, 96}, 21, false, white, kTurnW, kTurnH);
  copies.endFrame();
  const auto further = copies.copy(*art, part, {50, 40, 128, 96}, 22, false, white, kTurnW, kTurnH);
  copies.endFrame();
  ASSERT_TRUE(turned && further);
  EXPECT_EQ(further->texture, first->texture);
  EXPECT_EQ(copies.size(), 1u);
}

TEST_F(TurnedCopy, NothingIsMadeOffScreenOrFromAnUnknownTexture) {
  TurnedCopies copies(*renderer);
  const SDL_Color white{255, 255, 255, 255};
  EXPECT_FALSE(copies.copy(*art, part, {kTurnW + 50, 10, 64, 48}, 30, false, white, kTurnW, kTurnH));
  TexturePtr untagged(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8));
  ASSERT_TRUE(untagged);
  EXPECT_FALSE(copies.copy(*untagged, {0, 0, 8, 8}, {10, 10, 40, 40}, 30, false, white, kTurnW, kTurnH));
  EXPECT_EQ(copies.size(), 0u);
}

}  // namespace
}  // namespace turned_copies_test
