// Drawing cost of a flight frame: offscreen, software renderer, 1280 x 720, with the full star
// field, coin and rock pools, the eleven space objects, a rocket with its flame and the HUD.
// Set SPACEGAME_BENCH_PICTURE=FILE.png to also save the drawn frame.
#include <benchmark/benchmark.h>

// SDL's headers are only on the include path when the bench links the SDL front end.
#if __has_include(<SDL.h>)
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/ui.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;

EngineConfig benchConfig() {
  EngineConfig config;
  config.seed = 7;
  config.screen = {kWidth, kHeight};
  return config;
}

std::shared_ptr<Sprite> art(const char* key, Vec2 size, Rgba color, Rgba accent, std::map<std::string, float> p = {}) {
  auto s = std::make_shared<Sprite>();
  s->name = key;
  s->art = key;
  s->size = size;
  s->color = color;
  s->accent = accent;
  s->parameters = std::move(p);
  return s;
}

SceneObject& spriteObject(Engine& e, const std::shared_ptr<Sprite>& s, Vec3 at, int order, SceneObject* parent = nullptr) {
  SceneObject& o = e.createObject(s->name, parent);
  o.setLocalPosition(at);
  o.addComponent<SpriteRenderer>(s).setSortingOrder(order);
  return o;
}

SceneObject& element(Engine& e, SceneObject& parent, const char* name, Vec2 size, Vec2 canvasAt) {
  SceneObject& o = e.createObject(name, &parent);
  o.setLocalPosition({canvasAt.x / kCanvasUnitsPerUnit, canvasAt.y / kCanvasUnitsPerUnit, 0});
  o.addComponent<RectTransform>(size);
  return o;
}

// A flight-like scene: what the window draws in the busiest moments of play.
void buildFlight(Engine& e) {
  SceneObject& cam = e.createObject("Main Camera");
  cam.setLocalPosition({0, 0, -10});
  auto& camera = cam.addComponent<Camera>();
  camera.setOrthographicSize(20);
  camera.setMainCamera(true);
  camera.setBackgroundColor({0.1f, 0.12f, 0.35f, 1});

  Random& random = e.random();
  auto star = art("star", {0.5f, 0.5f}, {1, 1, 0.85f, 1}, {1, 1, 1, 1});
  for (int i = 0; i < 100; ++i)
    spriteObject(e, star, {random.range(-40.0f, 40.0f), random.range(-25.0f, 25.0f), 0}, -10)
        .setLocalScale(Vec3{1, 1, 1} * random.range(0.4f, 1.2f));
  auto coin = art("coin", {1.2f, 1.2f}, {1, 0.85f, 0.2f, 1}, {0.95f, 0.6f, 0.1f, 1});
  for (int i = 0; i < 30; ++i)
    spriteObject(e, coin, {random.range(-35.0f, 35.0f), random.range(-20.0f, 20.0f), 0}, 5);
  for (int i = 0; i < 20; ++i)
    spriteObject(e, art("rock", {2.5f, 2.5f}, {0.6f, 0.5f, 0.45f, 1}, {0.5f, 0.4f, 0.35f, 1}, {{"variant", float(i % 4)}}),
                 {random.range(-35.0f, 35.0f), random.range(-20.0f, 20.0f), 0}, 5);
  const struct {
    const char* name;
    float size;
    Rgba color, accent;
    std::map<std::string, float> p;
  } bodies[] = {
      {"sun", 16, {1, 0.9f, 0.3f, 1}, {1, 0.6f, 0.1f, 1}, {}},
      {"space-centre", 6, {0.85f, 0.88f, 0.95f, 1}, {0.3f, 0.5f, 0.95f, 1}, {}},
      {"space-centre", 6, {0.95f, 0.85f, 0.9f, 1}, {0.9f, 0.4f, 0.6f, 1}, {}},
      {"planet", 5, {0.67f, 0.63f, 0.59f, 1}, {0.47f, 0.43f, 0.41f, 1}, {}},
      {"planet", 8, {0.94f, 0.75f, 0.43f, 1}, {0.82f, 0.59f, 0.31f, 1}, {{"bands", 2}}},
      {"planet", 9, {0.24f, 0.55f, 0.92f, 1}, {0.31f, 0.78f, 0.35f, 1}, {{"land", 1}}},
      {"planet", 7, {0.88f, 0.37f, 0.24f, 1}, {0.67f, 0.24f, 0.16f, 1}, {}},
      {"planet", 17, {0.86f, 0.67f, 0.47f, 1}, {0.71f, 0.43f, 0.27f, 1}, {{"bands", 5}}},
      {"planet", 14, {0.92f, 0.82f, 0.55f, 1}, {0.78f, 0.67f, 0.39f, 1}, {{"bands", 3}, {"rings", 1}}},
      {"planet", 11, {0.55f, 0.88f, 0.9f, 1}, {0.39f, 0.75f, 0.78f, 1}, {{"bands", 1}}},
      {"planet", 11, {0.27f, 0.39f, 0.9f, 1}, {0.2f, 0.27f, 0.71f, 1}, {{"bands", 2}}},
  };
  float x = -38;
  for (const auto& b : bodies) {
    const Vec2 size = b.p.count("rings") ? Vec2{b.size * 1.8f, b.size} : Vec2{b.size, b.size};
    spriteObject(e, art(b.name, size, b.color, b.accent, b.p), {x, (x > 0 ? 8.0f : -8.0f), 0}, 0);
    x += 8;
  }

  SceneObject& rocket = spriteObject(e, art("hull", {2, 4}, {0.95f, 0.95f, 1, 1}, {1, 0.35f, 0.35f, 1}, {{"variant", 3}}),
                                     {0, 0, 0}, 10);
  rocket.setLocalEulerAngles({0, 0, 20});
  SceneObject& flame = e.createObject("Exhaust", &rocket);
  flame.setLocalPosition({0, -2, 0});
  auto& fx = flame.addComponent<ParticleEffect>();
  fx.setStartColor({1, 0.6f, 0.2f, 1});
  fx.emissionRate = 60;
  fx.startSize = 0.6f;

  SceneObject& canvasObject = e.createObject("Canvas");
  canvasObject.addComponent<Canvas>(CanvasMode::ScreenSpace).setScaleMode(CanvasScale::MatchHeight);
  auto button = [&](const char* name, float icon, Rgba c, Vec2 at, float size) {
    SceneObject& b = element(e, canvasObject, name, {size, size}, at);
    b.addComponent<Image>(art("button", {1, 1}, c, {1, 1, 1, 1}, {{"icon", icon}}));
    b.addComponent<Button>();
  };
  button("Left", 1, {0.31f, 0.67f, 1, 1}, {-520, -230}, 200);
  button("Right", 2, {0.31f, 0.67f, 1, 1}, {-300, -230}, 200);
  button("Turbo", 3, {1, 0.67f, 0.16f, 1}, {520, -230}, 200);
  button("Pause", 4, {0.47f, 0.78f, 0.47f, 1}, {570, 290}, 110);
  button("Map", 5, {0.67f, 0.47f, 0.9f, 1}, {450, 290}, 110);
  SceneObject& top = element(e, canvasObject, "Top", {700, 110}, {-200, 290});
  top.addComponent<Image>(art("panel", {1, 1}, {0.95f, 0.96f, 1, 0.9f}, {0.4f, 0.5f, 0.95f, 1}));
  SceneObject& frame = element(e, top, "Radio", {420, 50}, {40, 0});
  frame.addComponent<Image>(art("gauge-frame", {1, 1}, {1, 1, 1, 1}, {0.3f, 0.3f, 0.6f, 1}));
  SceneObject& fill = element(e, frame, "Fill", {400, 34}, {0, 0});
  auto& gauge = fill.addComponent<Image>(art("gauge-fill", {1, 1}, {0.35f, 0.85f, 0.4f, 1}, {1, 1, 1, 1}));
  gauge.setType(ImageType::Filled);
  gauge.setFillAmount(0.7f);
  SceneObject& coins = element(e, top, "Coins", {200, 70}, {-250, 0});
  coins.addComponent<Text>("12").setFontSize(48);
  coins.getComponent<Text>()->setAlignment(TextAlignment::MiddleCenter);
  SceneObject& back = element(e, canvasObject, "Back", {600, 80}, {0, 200});
  auto& label = back.addComponent<Text>("Dünya'ya Dön");
  label.setFontSize(54);
  label.setAlignment(TextAlignment::MiddleCenter);
  label.setColor({1, 0.95f, 0.5f, 1});
}

struct Offscreen {
  sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
  sdl::RendererPtr renderer{surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr};
};

void BM_DrawFlightFrame(benchmark::State& state) {
  Engine game(benchConfig());
  game.registerScene("Flight", buildFlight);
  game.startWithScene("Flight");
  Offscreen target;
  if (!target.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  sdl::SceneRenderer renderer(*target.renderer);
  game.runFor(0.5);
  renderer.draw(game);  // paints the art once; what follows is the steady frame
  for (auto _ : state) {
    game.runFrame(1.0 / 60.0);
    renderer.draw(game);
    SDL_RenderPresent(target.renderer.get());
  }
  state.counters["sprites"] = renderer.lastFrame().sprites;
  state.counters["particles"] = renderer.lastFrame().particles;
  state.counters["textures"] = static_cast<double>(renderer.painter().cachedCount());
  if (const char* file = std::getenv("SPACEGAME_BENCH_PICTURE"); file && *file) IMG_SavePNG(target.surface.get(), file);
}
BENCHMARK(BM_DrawFlightFrame)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: engine, scene, renderer, painting every look.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Engine game(benchConfig());
    game.registerScene("Flight", buildFlight);
    game.startWithScene("Flight");
    Offscreen target;
    sdl::SceneRenderer renderer(*target.renderer);
    game.runFrame(1.0 / 60.0);
    renderer.draw(game);
    SDL_RenderPresent(target.renderer.get());
    benchmark::DoNotOptimize(renderer.lastFrame().sprites);
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#else

namespace {
void BM_DrawFlightFrame(benchmark::State& state) { state.SkipWithError("built without the SDL front end"); }
BENCHMARK(BM_DrawFlightFrame);
}  // namespace

#endif
