// Drawing a frame offscreen: the camera's view, sprite order, canvases, fills, button states and text.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/media.h"
#include "platform/sdl/scene_renderer.h"
#include "engine/ui.h"

// A namespace of the file's own keeps its using-directive out of the other files of a unity batch.
namespace scene_renderer_test {
namespace {

using namespace engine;

constexpr int kW = 320, kH = 180;
constexpr Rgba kSky{0.1f, 0.1f, 0.4f, 1};
constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kGreen{0, 1, 0, 1};

std::shared_ptr<Sprite> bar(Rgba colour) {  // "bar" paints its colour flat, so pixels can be compared
  auto s = std::make_shared<Sprite>();
  s->art = "bar";
  s->color = colour;
  return s;
}

class Drawing : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer) << SDL_GetError();
    game.screen() = {kW, kH};
    SceneObject& eye = game.createObject("Camera");
    eye.setLocalPosition({0, 0, -10});
    camera = &eye.addComponent<Camera>();
    camera->setOrthographicSize(9);  // 10 pixels per unit
    camera->setBackgroundColor(kSky);
    canvas = &game.createObject("Canvas").addComponent<Canvas>(CanvasMode::ScreenSpace);
    canvas->setReferenceResolution({kW, kH});
  }
  SDL_Color at(int x, int yFromBottom) {
    Uint32 pixel = 0;
    SDL_Rect r{x, kH - 1 - yFromBottom, 1, 1};
    SDL_RenderReadPixels(renderer.get(), &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {Uint8(pixel >> 16), Uint8(pixel >> 8), Uint8(pixel), 255};
  }
  static bool near(SDL_Color c, Rgba want) {
    auto close = [](Uint8 v, float w) { return std::abs(int(v) - int(w * 255)) < 40; };
    return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
  }
  SceneObject& sprite(Rgba colour, Vec2 size, Vec3 at, int order) {
    SceneObject& o = game.createObject("Sprite");
    o.setLocalPosition(at);
    auto& r = o.addComponent<SpriteRenderer>(bar(colour));
    r.setSize(size);
    r.setSortingOrder(order);
    return o;
  }
  SceneObject& element(Vec2 size, Vec2 canvasAt, SceneObject* parent = nullptr) {
    SceneObject& o = game.createObject("Element", parent ? parent : &canvas->object());
    o.setLocalPosition({canvasAt.x / 100, canvasAt.y / 100, 0});
    o.addComponent<RectTransform>(size);
    return o;
  }
  void draw() {
    sdl::SceneRenderer r(*renderer);
    r.draw(game);
    stats = r.lastFrame();
  }

  sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)};
  sdl::RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
  Engine game;
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  sdl::FrameStats stats;
};

TEST_F(Drawing, TheCameraShowsTheWorldAndHigherOrdersOnTop) {
  sprite(kGreen, {6, 4}, {0, 0, 0}, 5);
  sprite(kRed, {4, 4}, {2, 0, 0}, 1);  // overlaps the green one's right part, drawn below it
  sprite(kRed, {2, 2}, {-12, 6, 0}, 0);
  draw();
  EXPECT_TRUE(near(at(160, 90), kGreen));
  EXPECT_TRUE(near(at(185, 90), kGreen));  // x = 2.5: both cover it, the higher order wins
  EXPECT_TRUE(near(at(195, 90), kRed));    // x = 3.5: only the red one
  EXPECT_TRUE(near(at(40, 150), kRed));    // (-12, 6) lands 120 px left of and 60 px above the centre
  EXPECT_TRUE(near(at(300, 20), kSky));

  camera->object().setLocalPosition({10, 0, -10});  // the view follows the camera
  draw();
  EXPECT_TRUE(near(at(60, 90), kGreen));
}

TEST_F(Drawing, AScatterDrawsEachPointWhereItsObjectPutsItAtItsOrderAndTint) {
  sprite(kGreen, {30, 16}, {0, 0, 0}, 0);
  SceneObject& sky = game.createObject("Sky");
  sky.setLocalPosition({2, 1, 0});
  sky.setLocalScale({2, 2, 1});  // the points' places and sizes scale with their object
  auto& scatter = sky.addComponent<SpriteScatter>(bar({1, 1, 1, 1}));
  scatter.setSortingOrder(1);
  scatter.points() = {{{0, 0}, 1, kRed}, {{-5, 2}, 0.5f, {0, 0, 1, 1}}, {{40, 0}, 1, kRed}};  // the last off screen
  draw();
  EXPECT_TRUE(near(at(180, 100), kRed));            // (2, 1): above the green sprite of order 0
  EXPECT_TRUE(near(at(186, 100), kRed));            // two units wide
  EXPECT_TRUE(near(at(200, 100), kGreen));
  EXPECT_TRUE(near(at(80, 140), {0, 0, 1, 1}));     // (2 - 10, 1 + 4), tinted blue
  EXPECT_EQ(stats.scattered, 2);

  scatter.setSortingOrder(-1);  // below the green sprite now
  draw();
  EXPECT_TRUE(near(at(180, 100), kGreen));
}

TEST_F(Drawing, TurnedAndFlippedSpritesKeepTheirShape) {
  SceneObject& s = sprite(kGreen, {8, 1}, {0, 0, 0}, 0);
  s.setLocalEulerAngles({0, 0, 90});  // a bar across becomes a bar upright
  s.setLocalScale({-1, 1, 1});
  draw();
  EXPECT_TRUE(near(at(160, 125), kGreen));
  EXPECT_TRUE(near(at(195, 90), kSky));
}

// Red, green, blue and white quarters (upper left, upper right, lower left, lower right).
std::shared_ptr<Texture> quarters() {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool right = x >= 4, lower = y >= 4;
      const uint8_t px[4] = {uint8_t(lower == right ? 255 : 0),
                             uint8_t(right ? 255 : 0), uint8_t(lower ? 255 : 0), 255};
      t->rgba.insert(t->rgba.end(), px, px + 4);
    }
  return t;
}

struct Placed {
  const char* name;
  float degrees;
  Vec2 scale;
};
void PrintTo(const Placed& p, std::ostream* os) { *os << p.name; }

class PlacedArt : public Drawing, public testing::WithParamInterface<Placed> {};

TEST_P(PlacedArt, EveryCornerOfTheArtLandsWhereTheTransformPutsIt) {
  const Placed& c = GetParam();
  SceneObject& art = element({100, 60}, {0, 0});
  art.addComponent<RawImage>(quarters());
  art.setLocalEulerAngles({0, 0, c.degrees});
  art.setLocalScale({c.scale.x, c.scale.y, 1});
  draw();
  const float a = c.degrees * kPi / 180;
  const struct {
    Vec2 local;
    Rgba colour;
  } corners[] = {{{-25, 15}, kRed}, {{25, 15}, kGreen}, {{-25, -15}, {0, 0, 1, 1}}, {{25, -15}, {1, 1, 1, 1}}};
  for (const auto& corner : corners) {
    const Vec2 p{corner.local.x * c.scale.x, corner.local.y * c.scale.y};
    const int x = static_cast<int>(std::lround(160 + p.x * std::cos(a) - p.y * std::sin(a)));
    const int y = static_cast<int>(std::lround(90 + p.x * std::sin(a) + p.y * std::cos(a)));
    const SDL_Color seen = at(x, y);
    EXPECT_TRUE(near(seen, corner.colour)) << "at " << x << "," << y << ": " << int(seen.r) << " " << int(seen.g) << " "
                                           << int(seen.b);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawing, PlacedArt,
                         testing::Values(Placed{"Upright", 0, {1, 1}}, Placed{"QuarterTurn", 90, {1, 1}},
                                         Placed{"Turned30", 30, {1, 1}}, Placed{"UpsideDown", 180, {1, 1}},
                                         Placed{"MirroredAcross", 0, {-1, 1}}, Placed{"MirroredUpDown", 0, {1, -1}},
                                         Placed{"MirroredAndTurned120", 120, {-1, 1}}),
                         [](const testing::TestParamInfo<Placed>& info) { return std::string(info.param.name); });

TEST_F(Drawing, ArtThatStaysPutLooksTheSameEveryFrameAndChangesWhenItDoes) {
  sprite(kRed, {6, 3}, {0, 0, 0}, 0);
  SceneObject& art = element({97, 61}, {3, 2});  // stretched, off the pixel grid
  auto& image = art.addComponent<RawImage>(quarters());
  image.setColor({0.8f, 0.6f, 1, 0.7f});
  sdl::SceneRenderer r(*renderer);  // kept: the second frame on reuses what the first ones made
  auto frame = [&] {
    r.draw(game);
    std::vector<Uint32> pixels(kW * kH);
    SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kW * 4);
    return pixels;
  };
  const auto first = frame();
  frame();
  const auto third = frame();
  int worst = 0;
  for (size_t i = 0; i < first.size(); ++i)
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(first[i] >> shift & 255) - int(third[i] >> shift & 255)));
  EXPECT_LE(worst, 2);

  auto green = std::make_shared<Texture>(*quarters());
  for (size_t i = 0; i < green->rgba.size(); i += 4) green->rgba[i] = green->rgba[i + 2] = 0, green->rgba[i + 1] = 255;
  image.setTexture(green);  // the same size and tint: only the picture tells them apart
  frame();
  EXPECT_GT(at(130, 110).g, 90);  // the upper left, red before
  EXPECT_LT(at(130, 110).r, 60);
  art.setLocalScale({0.5f, 0.5f, 1});
  frame();
  frame();
  EXPECT_TRUE(near(at(130, 110), kSky));  // shrunk about its centre: that corner is sky now
}

TEST_F(Drawing, CanvasImagesFillAndSitOverTheWorld) {
  sprite(kRed, {40, 40}, {0, 0, 0}, 100);
  SceneObject& gauge = element({200, 40}, {0, 0});
  auto& image = gauge.addComponent<Image>(bar(kGreen));
  image.setType(ImageType::Filled);
  image.setFillAmount(0.25f);
  draw();
  EXPECT_TRUE(near(at(70, 90), kGreen));  // the left quarter is filled
  EXPECT_TRUE(near(at(120, 90), kRed));   // the rest shows what is behind
  image.setFillMethod(FillMethod::Vertical);
  draw();
  EXPECT_TRUE(near(at(160, 73), kGreen));
  EXPECT_TRUE(near(at(160, 100), kRed));
  image.setFillAmount(0);
  draw();
  EXPECT_TRUE(near(at(160, 90), kRed));
  image.setFillMethod(FillMethod::Radial360);
  image.setFillAmount(0.5f);  // clockwise from the top: the right half
  draw();
  EXPECT_TRUE(near(at(200, 90), kGreen));
  EXPECT_TRUE(near(at(120, 90), kRed));
}

TEST_F(Drawing, ButtonsShowPressedAndNotInteractable) {
  SceneObject& b = element({100, 100}, {0, 0});
  b.addComponent<Image>(bar(kGreen)).setColor({1, 1, 1, 1});
  SceneObject& icon = element({20, 20}, {45, 0}, &b);  // near the button's right edge
  icon.addComponent<Image>(bar(kRed));
  auto& button = b.addComponent<Button>();
  draw();
  EXPECT_TRUE(near(at(212, 90), kRed));  // the icon reaches past the button's edge
  const SDL_Color upright = at(160, 90);

  game.service<UiEvents>().pressObject(b);
  draw();
  EXPECT_TRUE(near(at(212, 90), kSky));  // the button and what is on it sink towards the centre
  EXPECT_GT(at(200, 90).r, 150);  // the icon, a little darker
  EXPECT_LT(at(200, 90).g, 60);
  EXPECT_LT(at(160, 90).g, upright.g);   // and darken
  game.service<UiEvents>().releaseObject(b);

  button.setInteractable(false);
  draw();
  const SDL_Color faded = at(160, 90);
  EXPECT_LT(faded.g, upright.g);
  EXPECT_GT(faded.b, upright.b);  // the sky shows through
}

TEST_F(Drawing, TextShowsTurkishLettersOnCanvasesAndInTheWorld) {
  SceneObject& label = element({300, 60}, {0, 40});
  auto& text = label.addComponent<Text>("Dünya'ya Dön");
  text.setFontSize(40);
  text.setAlignment(TextAlignment::MiddleCenter);
  SceneObject& name = game.createObject("Name");
  name.setLocalPosition({0, -4, 0});
  name.addComponent<RectTransform>(Vec2{600, 150});
  name.addComponent<Text>("Satürn").setFontSize(100);
  draw();
  EXPECT_EQ(stats.texts, 2);
  int lit = 0;
  for (int x = 60; x < 260; ++x) lit += at(x, 130).r > 200 ? 1 : 0;
  EXPECT_GT(lit, 10);

  sdl::TextRenderer fonts(*renderer);
  ASSERT_TRUE(fonts.ready());
  const auto wide = fonts.text("Dünya'ya Dön", 40);
  const auto wrapped = fonts.text("Dünya'ya Dön", 40, wide.width / 2);
  EXPECT_GT(wide.width, 100);
  EXPECT_GT(wrapped.height, wide.height);  // too wide for its box: two lines
  EXPECT_EQ(fonts.text("", 40).texture, nullptr);
}

TEST_F(Drawing, ANameTooLongForItsTileIsCutWithAnEllipsisOnOneLine) {
  sdl::TextRenderer fonts(*renderer);
  ASSERT_TRUE(fonts.ready());
  const std::string name = "Çiftlik Hayvanları ve Traktörler Macerası";
  const std::string cut = fonts.fitLine(name, 26, 190);
  ASSERT_LT(cut.size(), name.size());
  EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
  EXPECT_EQ(name.rfind(cut.substr(0, cut.size() - 3), 0), 0u) << "the start of the name, cut between letters: " << cut;
  EXPECT_LE(fonts.text(cut, 26).width, 190);
  EXPECT_GT(fonts.text(cut, 26).width, 120) << "as much of the name as fits";
  EXPECT_EQ(fonts.fitLine("Arılar", 26, 190), "Arılar") << "a name that fits stays whole";

  // Drawn in a tile: one line, never wider than the tile.
  SceneObject& tile = element({190, 60}, {0, 0});
  auto& label = tile.addComponent<Text>(name);
  label.setFontSize(26);
  label.setAlignment(TextAlignment::MiddleCenter);
  label.setOverflow(TextOverflow::Ellipsis);
  draw();
  int left = kW, right = -1, bottom = kH, top = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (at(x, y).r > 200) left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
  EXPECT_GE(left, kW / 2 - 95);
  EXPECT_LE(right, kW / 2 + 95);
  EXPECT_GT(right - left, 120);
  EXPECT_LT(top - bottom, 40) << "one line";
}

TEST_F(Drawing, ParticlesAreDrawnAndNothingBreaksWithoutACamera) {
  SceneObject& fx = game.createObject("Flame");
  auto& effect = fx.addComponent<ParticleEffect>();
  effect.setStartColor(kRed);
  effect.emit(10);
  draw();
  EXPECT_EQ(stats.particles, 10);

  camera->object().setActive(false);
  camera->setOrthographicSize(0);
  sprite(kGreen, {1, 1}, {0, 0, 0}, 0);
  draw();  // the default view around the origin
  EXPECT_TRUE(near(at(160, 90), kGreen));
  EXPECT_TRUE(near(at(5, 5), sdl::SceneRenderer::kDefaultBackground));
}

}  // namespace
}  // namespace scene_renderer_test
