// The longest frame while the more-games panel talks to a server that is slow, sends a big list
// or icons of tens of thousands of scans: the network and the decoding run off the frame loop,
// so no frame should wait on them (goal: 20 ms). And the time from a SIGTERM to the end of the
// process while such icons are being fetched and decoded (goal: 0.3 s).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "content/grown_up_gate.h"
#include "game/extras/more_games_checker.h"
#include "engine/engine.h"
#include "platform/http.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "platform/image_decoder.h"
#include "tests/support/local_server.h"
#include "tests/support/pictures.h"
#ifdef SPACEGAME_BENCH_SDL_IMAGE
#include <SDL_image.h>

#include "platform/sdl/sdl_image_decoder.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::LocalServer;

constexpr const char* kMarker = "BenchProbe";

// The menu's grown-up corner on a canvas of its own, talking to `server`.
void buildCorner(engine::Engine& game, LocalServer& server, double seconds) {
  auto& canvas = game.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& more = game.createObject("moreButton", &canvas).addComponent<engine::Button>();
  const content::GrownUpGate corner = content::buildGrownUpGate(game, canvas, more);
  corner.checker->settings = {server.url("/probe"), kMarker, server.base()};
  game.service<engine::Http>().setLimits({.connectTimeout = std::chrono::milliseconds(1000),
                                          .totalTimeout = std::chrono::milliseconds(static_cast<int>(seconds * 800))});
}

// One frame at 60 a second of wall time; returns how long its work took in milliseconds.
double pacedFrame(engine::Engine& game) {
  const auto start = Clock::now();
  game.runFrame(1.0 / 60.0);
  const auto spent = Clock::now() - start;
  std::this_thread::sleep_for(std::chrono::microseconds(16667) - spent);
  return std::chrono::duration<double, std::milli>(spent).count();
}

// Runs the menu's grown-up corner for `seconds` and returns the longest frame in milliseconds.
double longestFrame(LocalServer& server, double seconds) {
  engine::Engine game;
  buildCorner(game, server, seconds);
  double longest = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) longest = std::max(longest, pacedFrame(game));
  return longest;
}

std::atomic<bool> terminated{false};

struct QuitFigures {
  double longestFrameMs = 0;
  double quitToExitMs = 0;
};

// A child process plays the corner with `decoder` for `seconds`, tells its longest frame, and is
// sent SIGTERM; it quits as the window does (the signal ends the frame loop, then everything is
// torn down and the process exits). Returns the longest frame and the time from signal to exit.
QuitFigures quitWhileFetching(LocalServer& server, const std::shared_ptr<const engine::ImageDecoder>& decoder,
                              double seconds) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::signal(SIGTERM, [](int) { terminated = true; });
    {
      engine::Engine game;
      buildCorner(game, server, 30);
      game.service<engine::Http>().setImageDecoder(decoder);
      double longest = 0;
      const auto end = Clock::now() + std::chrono::duration<double>(seconds);
      bool told = false;
      while (!terminated) {
        longest = std::max(longest, pacedFrame(game));
        if (!told && Clock::now() >= end) {
          told = ::write(pipeEnds[1], &longest, sizeof longest) == sizeof longest;
        }
      }
      game.quit();
    }
    std::exit(0);
  }
  ::close(pipeEnds[1]);
  QuitFigures figures;
  const bool heard = ::read(pipeEnds[0], &figures.longestFrameMs, sizeof figures.longestFrameMs) ==
                     static_cast<ssize_t>(sizeof figures.longestFrameMs);
  ::close(pipeEnds[0]);
  const auto signalled = Clock::now();
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  figures.quitToExitMs = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
  if (!heard || !WIFEXITED(status) || WEXITSTATUS(status) != 0) figures.quitToExitMs = -1;  // the child failed
  return figures;
}

void serveProbe(LocalServer& server) { server.serve("/probe", std::string("<title>") + kMarker + "</title>"); }

// The list arrives one byte a second.
void BM_LongestFrameWithASlowServer(benchmark::State& state) {
  engine::log::setStderr(false);
  LocalServer server;
  serveProbe(server);
  server.on("/more_games/more.php", [&server](const httplib::Request&, httplib::Response& res) { server.trickle(res, '['); });
  server.start();
  for (auto _ : state) state.counters["longest_frame_ms"] = longestFrame(server, 3);
  engine::log::setStderr(true);
}
BENCHMARK(BM_LongestFrameWithASlowServer)->Iterations(1)->Unit(benchmark::kMillisecond);

// Fifty games in a list near the size cap, and fifty icons.
void BM_LongestFrameWithAFullList(benchmark::State& state) {
  engine::log::setStderr(false);
  LocalServer server;
  serveProbe(server);
  std::string list = "[";
  for (int i = 0; i < 50; ++i) {
    list += std::string(i ? "," : "") + R"({"id":")" + std::to_string(100 + i) + R"(","name":"Game )" +
            std::to_string(i) + R"(","icon":")" + server.url("/icon.png") + R"(","android":"https://store.example/)" +
            std::to_string(i) + R"(","notes":")" + std::string(4800, 'x') + R"("})";
  }
  list += "]";
  server.serve("/more_games/more.php", list, 200, "application/json");
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40\x08\x06\0\0\0\0\0\0\0", 33);
  server.serve("/icon.png", png, 200, "image/png");
  server.start();
  for (auto _ : state) state.counters["longest_frame_ms"] = longestFrame(server, 2);
  state.counters["list_kb"] = static_cast<double>(list.size()) / 1024.0;
  engine::log::setStderr(true);
}
BENCHMARK(BM_LongestFrameWithAFullList)->Iterations(1)->Unit(benchmark::kMillisecond);

// Fifty games whose icons are the same 500 KB JPEG of 41,613 scans.
void serveScanBombs(LocalServer& server) {
  serveProbe(server);
  std::string list = "[";
  for (int i = 0; i < 50; ++i)
    list += std::string(i ? "," : "") + R"({"id":")" + std::to_string(100 + i) + R"(","name":"Game )" +
            std::to_string(i) + R"(","icon":")" + server.url("/scans.jpg") + R"(","android":"https://store.example/)" +
            std::to_string(i) + R"("})";
  server.serve("/more_games/more.php", list + "]", 200, "application/json");
  server.serve("/scans.jpg", testing_support::progressiveJpeg(512, 41612), 200, "image/jpeg");
}

void reportQuit(benchmark::State& state, const std::shared_ptr<const engine::ImageDecoder>& decoder) {
  engine::log::setStderr(false);
  LocalServer server;
  serveScanBombs(server);
  server.start();
  for (auto _ : state) {
    const QuitFigures figures = quitWhileFetching(server, decoder, 3);
    state.counters["longest_frame_ms"] = figures.longestFrameMs;
    state.counters["quit_to_exit_ms"] = figures.quitToExitMs;
  }
  engine::log::setStderr(true);
}

#ifdef SPACEGAME_BENCH_SDL_IMAGE
// The window's decoder: the scan count refuses each icon before decoding.
void BM_QuitWithScanHeavyIcons(benchmark::State& state) {
  reportQuit(state, std::make_shared<engine::sdl::SdlImageDecoder>());
}
BENCHMARK(BM_QuitWithScanHeavyIcons)->Iterations(1)->Unit(benchmark::kMillisecond);

// SDL_image with no checks at all: each icon takes a second or more, so a decode is always in
// flight at the signal, and the process must end without waiting for it.
class UncheckedDecoder : public engine::ImageDecoder {
 public:
  UncheckedDecoder() { IMG_Init(IMG_INIT_JPG); }
  std::shared_ptr<engine::Texture> decode(std::string_view bytes, std::string& error) const override {
    SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, "JPG");
    if (!s) return nullptr;
    auto texture = std::make_shared<engine::Texture>();
    texture->width = s->w;
    texture->height = s->h;
    SDL_FreeSurface(s);
    error.clear();
    return texture;
  }
};

void BM_QuitWithADecodeInFlight(benchmark::State& state) { reportQuit(state, std::make_shared<UncheckedDecoder>()); }
BENCHMARK(BM_QuitWithADecodeInFlight)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
