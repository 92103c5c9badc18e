// The windowed game as a whole process: its peak memory and the time from starting the
// process to its first frame on screen, a short flight each run. Needs a display: run it as
//   xvfb-run -a -s "-screen 0 1280x720x24" build/check/bench/bench_window_start_check
// SPACEGAME_GAME=path/to/spacegame times another build of the game.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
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

void BM_WindowStartToFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const char* other = std::getenv("SPACEGAME_GAME");
  const std::string game = other && *other ? other : SPACEGAME_GAME;
  // Without a sound card SDL would try one audio system after another; that is not the window's time.
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path data = fs::temp_directory_path() / ("window_start_check." + std::to_string(getpid()));
  double peakMb = 0, firstFrameMs = 0;
  int runs = 0;
  for (auto _ : state) {
    fs::remove_all(data);
    const std::string dataArg = data.string();
    std::vector<std::string> args{game, "--scene", "Space Scene", "--seconds", "3", "--window-size", "1280x720",
                                  "--data-dir", dataArg};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const double started = steadyNow();
    if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError(("cannot start " + game).c_str());
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto shown = firstFrameStamp(data / "spacegame.log");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !shown) {
      state.SkipWithError("the game did not show a frame (see its spacegame.log)");
      break;
    }
    state.SetIterationTime(*shown - started);
    firstFrameMs += (*shown - started) * 1000;
    peakMb += static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    ++runs;
  }
  fs::remove_all(data);
  if (runs > 0) {
    state.counters["peak_MB"] = peakMb / runs;
    state.counters["first_frame_ms"] = firstFrameMs / runs;
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
