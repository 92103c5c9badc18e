// The windowed game as a whole process: its peak memory and the time from starting the
// process to its first frame on screen, a short flight each run; and the processor time the
// window spends a frame against drawing that frame offscreen in this process (the anchor), a
// pacer that waits without spinning keeping the two close. Needs a display: run it as
//   xvfb-run -a -s "-screen 0 1280x720x24" build/check/bench/bench_window_start_check
// SPACEGAME_GAME=path/to/spacegame times another build of the game.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include "content/game_content.h"
#include "engine/engine.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_handles.h"
#endif

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double steadyNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The steady-clock reading the game logs with its first frame.
std::optional<double> firstFrameStamp(const fs::path& log) {
  std::ifstream in(log);
  const std::string marker = "first frame shown";
  for (std::string line; std::getline(in, line);) {
    if (line.find(marker) == std::string::npos) continue;
    const size_t at = line.find("steady clock ");
    if (at != std::string::npos) return std::strtod(line.c_str() + at + 13, nullptr);
  }
  return std::nullopt;
}

bool displayReady(benchmark::State& state) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    // Without a sound card SDL would try one audio system after another; that is not the window's time.
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
  }
  state.SkipWithError("no display: run under xvfb-run");
  return false;
}

std::string gamePath() {
  const char* other = std::getenv("SPACEGAME_GAME");
  return other && *other ? other : SPACEGAME_GAME;
}

// One run of the windowed game in a fresh data folder, `extra` after its usual arguments.
struct GameRun {
  bool ok = false;
  double started = 0;  // steady clock, seconds
  rusage usage{};
  std::optional<double> shown;  // when its first frame was shown, steady clock
};

GameRun runGame(const fs::path& data, std::vector<std::string> extra) {
  fs::remove_all(data);
  std::vector<std::string> args{gamePath(), "--scene", "Space Scene", "--window-size", "1280x720", "--data-dir",
                                data.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  GameRun run;
  pid_t pid = 0;
  run.started = steadyNow();
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  wait4(pid, &status, 0, &run.usage);
  run.shown = firstFrameStamp(data / "spacegame.log");
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.shown;
  return run;
}

double cpuSeconds(const rusage& u) {
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

void BM_WindowStartToFirstFrame(benchmark::State& state) {
  if (!displayReady(state)) return;
  const fs::path data = fs::temp_directory_path() / ("window_start_check." + std::to_string(getpid()));
  double peakMb = 0, firstFrameMs = 0;
  int runs = 0;
  for (auto _ : state) {
    const GameRun run = runGame(data, {"--seconds", "3"});
    if (!run.ok) {
      state.SkipWithError("the game did not show a frame (see its spacegame.log)");
      break;
    }
    state.SetIterationTime(*run.shown - run.started);
    firstFrameMs += (*run.shown - run.started) * 1000;
    peakMb += static_cast<double>(run.usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    ++runs;
  }
  fs::remove_all(data);
  if (runs > 0) {
    state.counters["peak_MB"] = peakMb / runs;
    state.counters["first_frame_ms"] = firstFrameMs / runs;
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

#if __has_include(<SDL.h>)

constexpr uint64_t kSeed = 7;
constexpr int kWarmSeconds = 2, kMeasuredSeconds = 6;  // frames 120 to 360 of the flight
constexpr int kFrames = (kMeasuredSeconds - kWarmSeconds) * 60;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The anchor: the same frames of the same flight, each a step and its picture, drawn offscreen.
double drawnFrameCpuSeconds() {
  engine::EngineConfig config;
  config.seed = kSeed;
  config.screen = {1280, 720};
  engine::Engine game(config);
  content::registerGameContent(game);
  game.startWithScene("Space Scene");
  engine::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888));
  engine::sdl::RendererPtr target(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
  if (!target) return 0;
  // Into the target's own surface, as the window draws into its window's.
  engine::sdl::SceneRenderer renderer(*target, surface.get());
  auto frame = [&] {
    game.runFrame(1.0 / 60.0);
    renderer.draw(game);
    SDL_RenderPresent(target.get());
  };
  for (int i = 0; i < kWarmSeconds * 60; ++i) frame();
  const double start = processCpuSeconds();
  for (int i = 0; i < kFrames; ++i) frame();
  return (processCpuSeconds() - start) / kFrames;
}

// The window's processor time a frame, every thread of it: a long and a short flight, the
// difference over the frames between them, so that starting and ending count for nothing.
void BM_WindowCpuPerFrame(benchmark::State& state) {
  if (!displayReady(state)) return;
  const fs::path data = fs::temp_directory_path() / ("window_cpu_check." + std::to_string(getpid()));
  const std::vector<std::string> same{"--fixed-step", "--seed", std::to_string(kSeed)};
  auto flight = [&](int seconds) {
    std::vector<std::string> extra = same;
    extra.insert(extra.end(), {"--seconds", std::to_string(seconds)});
    return runGame(data, extra);
  };
  std::vector<double> window, drawn, ratios;
  for (auto _ : state) {
    const GameRun shortRun = flight(kWarmSeconds), longRun = flight(kMeasuredSeconds);
    if (!shortRun.ok || !longRun.ok) {
      state.SkipWithError("the game did not run (see its spacegame.log)");
      break;
    }
    window.push_back((cpuSeconds(longRun.usage) - cpuSeconds(shortRun.usage)) / kFrames);
    drawn.push_back(drawnFrameCpuSeconds());
    if (drawn.back() > 0) ratios.push_back(window.back() / drawn.back());
  }
  fs::remove_all(data);
  if (window.empty()) return;
  // Medians of interleaved rounds, the ratio taken within each round: a busy machine moves a
  // window run and the anchor right after it more alike than rounds apart.
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["window_cpu_ms"] = median(window) * 1000;
  state.counters["drawn_frame_ms"] = median(drawn) * 1000;
  state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_WindowCpuPerFrame)->Unit(benchmark::kMillisecond)->Iterations(7);

#endif

}  // namespace
