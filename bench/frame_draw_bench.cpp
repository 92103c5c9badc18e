// Drawing cost of a frame of the real flight scene: offscreen, software renderer, 1280 x 720,
// with its full star field, pools, space objects, the rocket with its flame and the HUD.
// Set SPACEGAME_BENCH_PICTURE=FILE.png to also save the drawn frame.
#include <benchmark/benchmark.h>

// SDL's headers are only on the include path when the bench links the SDL front end.
#if __has_include(<SDL.h>)
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

#include "content/game_content.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_handles.h"
#include "engine/ui.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;

EngineConfig benchConfig() {
  EngineConfig config;
  config.seed = 7;
  config.screen = {kWidth, kHeight};
  return config;
}

struct Offscreen {
  sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
  sdl::RendererPtr renderer{surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr};
};

// The flight 3 s in (the HUD has slid in, the first coins and rocks are out), with its art
// painted once by a first frame, so that what is timed is the steady frame.
struct Flight {
  Flight() {
    content::registerGameContent(game);
    game.startWithScene("Space Scene");
    game.runFor(3.0);
    if (renderer) renderer->draw(game);
  }
  Engine game{benchConfig()};
  Offscreen target;
  std::optional<sdl::SceneRenderer> renderer{target.renderer ? std::make_optional<sdl::SceneRenderer>(*target.renderer)
                                                             : std::nullopt};
};

// The drawn frame as the window draws it: a step of the game, then the picture. A fixed
// number of frames (10 s of flight), so that every run draws the same flight.
void BM_DrawFlightFrame(benchmark::State& state) {
  Flight flight;
  if (!flight.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    flight.game.runFrame(1.0 / 60.0);
    flight.renderer->draw(flight.game);
    SDL_RenderPresent(flight.target.renderer.get());
  }
  state.counters["sprites"] = flight.renderer->lastFrame().sprites;
  state.counters["particles"] = flight.renderer->lastFrame().particles;
  state.counters["textures"] = static_cast<double>(flight.renderer->painter().cachedCount());
  if (const char* file = std::getenv("SPACEGAME_BENCH_PICTURE"); file && *file)
    IMG_SavePNG(flight.target.surface.get(), file);
}
BENCHMARK(BM_DrawFlightFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The renderer's share alone: one moment of the flight drawn again and again.
void BM_DrawSameFrame(benchmark::State& state) {
  Flight flight;
  if (!flight.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    flight.renderer->draw(flight.game);
    SDL_RenderPresent(flight.target.renderer.get());
  }
  state.counters["sprites"] = flight.renderer->lastFrame().sprites;
  state.counters["images"] = flight.renderer->lastFrame().images;
  state.counters["texts"] = flight.renderer->lastFrame().texts;
}
BENCHMARK(BM_DrawSameFrame)->Unit(benchmark::kMillisecond);

// The starry backdrop's share of a drawn frame: the same flight with it shown (1) and hidden (0).
void showBackdrop(Engine& game, bool shown) {
  if (SceneObject* sky = game.find("Backdrop")) sky->setActive(shown);
}

void BM_DrawFlightFrameBackdrop(benchmark::State& state) {
  Flight flight;
  if (!flight.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  showBackdrop(flight.game, state.range(0) != 0);
  for (auto _ : state) {
    flight.game.runFrame(1.0 / 60.0);
    flight.renderer->draw(flight.game);
    SDL_RenderPresent(flight.target.renderer.get());
  }
  state.counters["backdrop_stars"] = flight.renderer->lastFrame().scattered;
  state.counters["sprites"] = flight.renderer->lastFrame().sprites;
}
BENCHMARK(BM_DrawFlightFrameBackdrop)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);

// The renderer's share alone, with the backdrop shown and hidden.
void BM_DrawSameFrameBackdrop(benchmark::State& state) {
  Flight flight;
  if (!flight.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  showBackdrop(flight.game, state.range(0) != 0);
  flight.game.runFrame(1.0 / 60.0);
  flight.renderer->draw(flight.game);
  for (auto _ : state) {
    flight.renderer->draw(flight.game);
    SDL_RenderPresent(flight.target.renderer.get());
  }
  state.counters["backdrop_stars"] = flight.renderer->lastFrame().scattered;
}
BENCHMARK(BM_DrawSameFrameBackdrop)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: engine, scene, renderer, painting every look.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Engine game(benchConfig());
    content::registerGameContent(game);
    game.startWithScene("Space Scene");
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
