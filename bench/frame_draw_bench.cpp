// Drawing cost of a frame of the real flight scene: offscreen, software renderer, 1280 x 720,
// with its full star field, pools, space objects, the rocket with its flame and the HUD; and
// each scene's heaviest moment (the arrival's celebration, the map, the badge, the launch) at
// 1280 x 720 and 1920 x 1080, as frame times against the 60 fps budget.
// Set SPACEGAME_BENCH_PICTURE=FILE.png to also save the drawn frame, and
// SPACEGAME_BENCH_PICTURES=DIR to save a picture of each heaviest moment there (halfway through
// it, or at frame SPACEGAME_BENCH_PICTURE_FRAME=N of it); SPACEGAME_BENCH_FRAMES=1 lists each
// frame's time.
#include <benchmark/benchmark.h>

// SDL's headers are only on the include path when the bench links the SDL front end.
#if __has_include(<SDL.h>)
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/anchor.h"
#include "content/game_content.h"
#include "content/sprites.h"
#include "game/core/flight_context.h"
#include "game/core/run_context.h"
#include "game/missions/look_at.h"
#include "game/missions/registries.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/media.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/turned_copies.h"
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
  explicit Offscreen(int width = kWidth, int height = kHeight)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr) {}
  sdl::SurfacePtr surface;
  sdl::RendererPtr renderer;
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
  // Drawn into the target's own surface, as the window draws into its window's.
  std::optional<sdl::SceneRenderer> renderer{
      target.renderer ? std::make_optional<sdl::SceneRenderer>(*target.renderer, target.surface.get()) : std::nullopt};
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

// The starry backdrop's share of a drawn frame: the same flight with it shown (1) and hidden
// (0), each frame a step of the game and its picture (step 1, 600 frames as the anchor) or the
// same moment drawn again (step 0, the renderer's share alone).
void BM_DrawFlightFrameBackdrop(benchmark::State& state) {
  Flight flight;
  if (!flight.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  if (SceneObject* sky = flight.game.find("StarryBackdrop")) sky->setActive(state.range(0) != 0);
  const bool stepping = state.range(1) != 0;
  flight.game.runFrame(1.0 / 60.0);
  flight.renderer->draw(flight.game);
  for (auto _ : state) {
    if (stepping) flight.game.runFrame(1.0 / 60.0);
    flight.renderer->draw(flight.game);
    SDL_RenderPresent(flight.target.renderer.get());
  }
  state.counters["backdrop_stars"] = flight.renderer->lastFrame().scattered;
  state.counters["sprites"] = flight.renderer->lastFrame().sprites;
}
BENCHMARK(BM_DrawFlightFrameBackdrop)
    ->ArgNames({"shown", "step"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// From nothing to the first drawn frame: engine, scene, renderer, painting every look.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Engine game(benchConfig());
    content::registerGameContent(game);
    game.startWithScene("Space Scene");
    Offscreen target;
    sdl::SceneRenderer renderer(*target.renderer, target.surface.get());
    game.runFrame(1.0 / 60.0);
    renderer.draw(game);
    SDL_RenderPresent(target.renderer.get());
    benchmark::DoNotOptimize(renderer.lastFrame().sprites);
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- A big turned copy ----------------------------------------------------------------

// The celebration's burst at 1920 x 1080: a 1024 px drawing stretched to 1080 px and turned a
// little further each frame.
struct TurningBurst {
  TurningBurst() {
    content::registerGameContent(game);
    art = painter.texture(*content::spriteNamed(game, "Burst"), 1080, 1080);
  }
  Engine game{benchConfig()};
  Offscreen target{1920, 1080};
  sdl::Painter painter{*target.renderer};
  SDL_Texture* art = nullptr;
  sdl::TurnedCopies turned{*target.renderer};
  const SDL_Rect part{0, 0, 1024, 1024}, dst{420, 0, 1080, 1080};
  double degrees = 0;
  // Turned on, made by TurnedCopies and blended by SDL.
  void copied() {
    degrees += 0.25;
    if (const auto made = turned.copy(*art, part, dst, degrees, false, {255, 255, 255, 255}, 1920, 1080))
      SDL_RenderCopy(target.renderer.get(), made->texture, &made->part, &made->onScreen);
    SDL_RenderFlush(target.renderer.get());
    turned.endFrame();
  }
};

// Resampled by TurnedCopies against SDL's own turned copy.
void BM_TurnedCopy(benchmark::State& state) {
  TurningBurst burst;
  if (!burst.art) {
    state.SkipWithError("no burst drawing");
    return;
  }
  const SDL_FRect dstF{420, 0, 1080, 1080};
  bench::compareWithAnchor(
      state, 1, [&] { burst.copied(); },
      [&] {
        SDL_SetTextureColorMod(burst.art, 255, 255, 255);
        SDL_SetTextureAlphaMod(burst.art, 255);
        SDL_RenderCopyExF(burst.target.renderer.get(), burst.art, &burst.part, &dstF, burst.degrees, nullptr, SDL_FLIP_NONE);
        SDL_RenderFlush(burst.target.renderer.get());
      });
}
BENCHMARK(BM_TurnedCopy)->Unit(benchmark::kMillisecond)->Iterations(60);

// Resampled and blended straight into the target in one pass, against its copy made by
// TurnedCopies and blended by SDL.
void BM_TurnedCopyBlendedIn(benchmark::State& state) {
  TurningBurst burst;
  if (!burst.art) {
    state.SkipWithError("no burst drawing");
    return;
  }
  bench::compareWithAnchor(
      state, 1,
      [&] {
        burst.degrees += 0.25;
        SDL_RenderFlush(burst.target.renderer.get());
        burst.turned.draw(*burst.target.surface, *burst.art, burst.part, burst.dst, burst.degrees, false,
                          {255, 255, 255, 255});
        burst.turned.endFrame();
      },
      [&] { burst.copied(); });
}
BENCHMARK(BM_TurnedCopyBlendedIn)->Unit(benchmark::kMillisecond)->Iterations(60);

// ---- The heaviest moments -------------------------------------------------------------

// One of a scene's heaviest moments: how the game gets there (undrawn, as fast as it runs
// headless), then how long it is drawn frame by frame as the window would.
struct Moment {
  const char* name;
  std::function<bool(Engine&)> reach;  // false when the moment could not be reached
  double seconds;
};

constexpr double kStep = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;

bool active(Engine& game, const char* name) {
  const SceneObject* o = game.find(name);
  return o && o->activeInHierarchy();
}

bool tapNamed(Engine& game, const char* name) {
  return game.service<UiEvents>().scriptedPointer(ScriptedInput::Kind::Tap, name);
}

// On the way to a moment every tenth of a second is drawn, as the window drew every frame
// before it: what the renderer prepares while the game runs is ready when the moment comes.
std::function<void()> drawOnTheWay;

void step(Engine& game) {
  static int frame = 0;
  game.runFrame(kStep);
  if (++frame % 6 == 0 && drawOnTheWay) drawOnTheWay();
}

void runSeconds(Engine& game, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) step(game);
}

// Flies the first mission as a child would, holding the button that turns the rocket towards
// the pointer's target, until the arrival's celebration shows.
bool flyToFirstArrival(Engine& game) {
  RunContext::of(game).spaceshipLevel = 1;
  if (!game.startWithScene("Space Scene")) return false;
  UiEvents& ui = game.service<UiEvents>();
  const char* held = nullptr;
  for (double t = 0; t < 90 && !active(game, "MissionCompletedCanvas"); t += kStep) {
    const SceneObject* rocket = SceneObjects::Player().get();
    const SceneObject* target = FlightContext::of(game).targetPoint.get();
    if (rocket && target) {
      const float d = LookAt::HeadingDifference(rocket->eulerAngles().z,
                                                LookAt::AngleTowards(rocket->position(), target->position()));
      const char* next = d > 8 ? "LeftButton" : d < -8 ? "RightButton" : nullptr;
      if (next != held) {
        if (held) ui.scriptedPointer(ScriptedInput::Kind::Release, held);
        if (next) ui.scriptedPointer(ScriptedInput::Kind::Press, next);
        held = next;
      }
    }
    step(game);
  }
  if (held) ui.scriptedPointer(ScriptedInput::Kind::Release, held);
  return active(game, "MissionCompletedCanvas");
}

bool reachMap(Engine& game) {
  if (!flyToFirstArrival(game)) return false;
  runSeconds(game, 1.5);
  return tapNamed(game, "CelebrationClose");
}

bool reachBadge(Engine& game) {
  if (!reachMap(game)) return false;
  runSeconds(game, 7);
  if (!tapNamed(game, "MiniMapCloseButton")) return false;
  for (int i = 0; i < 600 && !active(game, "BadgeCanvas"); ++i) step(game);
  return active(game, "BadgeCanvas");
}

const Moment kMoments[] = {
    // The arrival: the celebration's panel, its confetti and sparkles over the flight.
    {"Celebration", flyToFirstArrival, 2.0},
    // The map zooming out over the whole solar system, then the names growing in.
    {"Map", reachMap, 7.0},
    // The badge won, with its fanfare's sparkles.
    {"Badge", reachBadge, 2.0},
    // The launch: the countdown, the lift-off's flames and smoke and the camera's climb.
    {"Ramp", [](Engine& game) { return game.startWithScene("Ramp"); }, 8.5},
};

// Processor time of every thread of the process: on a busy machine a frame's wall time also
// counts the time others held the cores.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::ptrdiff_t>(std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size()))));
  std::nth_element(v.begin(), v.begin() + k, v.end());
  return v[static_cast<size_t>(k)];
}

// Each frame of the moment is a step of the game, then its picture, timed together: the
// counters give the median and the 99th percentile against the 16.7 ms of a 60 fps frame, in
// wall time and in the processor time of the whole process.
void BM_HeaviestMoment(benchmark::State& state) {
  const Moment& moment = kMoments[state.range(0)];
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  state.SetLabel(std::string(moment.name) + " " + std::to_string(width) + "x" + std::to_string(height));
  EngineConfig config = benchConfig();
  config.screen = {width, height};
  Engine game{config};
  content::registerGameContent(game);
  Offscreen target(width, height);
  if (!target.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  sdl::SceneRenderer renderer(*target.renderer, target.surface.get());
  // The flight before the moment lasts a minute or more: what the helper paints meanwhile is done.
  drawOnTheWay = [&] {
    renderer.draw(game);
    while (renderer.painter().painting())
      if (!renderer.painter().takePainted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const bool reached = moment.reach(game);
  drawOnTheWay = nullptr;
  if (!reached) {
    state.SkipWithError("the moment was not reached");
    return;
  }
  renderer.draw(game);  // what was on screen before the moment is painted already
  const int frames = static_cast<int>(moment.seconds * 60);
  std::vector<double> ms, cpuMs;
  ms.reserve(static_cast<size_t>(frames));
  cpuMs.reserve(static_cast<size_t>(frames));
  using Clock = std::chrono::steady_clock;
  const char* at = std::getenv("SPACEGAME_BENCH_PICTURE_FRAME");
  const int pictureFrame = at && *at ? std::atoi(at) : frames / 2;
  for (auto _ : state) {
    ms.clear();
    cpuMs.clear();
    for (int i = 0; i < frames; ++i) {
      const auto start = Clock::now();
      const double cpuStart = processCpuMs();
      game.runFrame(kStep);
      renderer.draw(game);
      SDL_RenderPresent(target.renderer.get());
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      cpuMs.push_back(processCpuMs() - cpuStart);
      if (i == pictureFrame)
        if (const char* dir = std::getenv("SPACEGAME_BENCH_PICTURES"); dir && *dir)
          IMG_SavePNG(target.surface.get(),
                      (std::string(dir) + "/" + moment.name + "_" + std::to_string(width) + ".png").c_str());
    }
  }
  if (const char* list = std::getenv("SPACEGAME_BENCH_FRAMES"); list && *list)
    for (size_t i = 0; i < ms.size(); ++i)
      std::fprintf(stderr, "%s %dx%d frame %zu: %.2f ms, processor %.2f ms\n", moment.name, width, height, i, ms[i], cpuMs[i]);
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["cpu_median_ms"] = percentile(cpuMs, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpuMs, 0.99);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
  state.counters["over_budget"] =
      static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > kBudgetMs; }));
  state.counters["frames"] = static_cast<double>(ms.size());
  // The process's peak so far: the moments run in order, each can only raise it.
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_HeaviestMoment)
    ->ArgNames({"moment", "w", "h"})
    ->ArgsProduct({{0, 1, 2, 3}, {1280}, {720}})
    ->ArgsProduct({{0, 1, 2, 3}, {1920}, {1080}})
    ->ArgsProduct({{0, 2}, {360}, {640}})  // the celebration and the badge upright, for their pictures
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

#else

namespace {
void BM_DrawFlightFrame(benchmark::State& state) { state.SkipWithError("built without the SDL front end"); }
BENCHMARK(BM_DrawFlightFrame);
}  // namespace

#endif
