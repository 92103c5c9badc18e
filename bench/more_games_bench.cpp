// The longest frame while the more-games panel talks to a server that is slow or sends a big
// list: the network runs off the frame loop, so no frame should wait on it.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "content/grown_up_gate.h"
#include "game/extras/more_games_checker.h"
#include "engine/engine.h"
#include "platform/http.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "tests/support/local_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::LocalServer;

constexpr const char* kMarker = "BenchProbe";

// Runs the menu's grown-up corner for `seconds` at 60 frames a second of wall time and
// returns the longest frame in milliseconds.
double longestFrame(LocalServer& server, double seconds) {
  engine::Engine game;
  auto& canvas = game.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& more = game.createObject("moreButton", &canvas).addComponent<engine::Button>();
  const content::GrownUpGate corner = content::buildGrownUpGate(game, canvas, more);
  corner.checker->settings = {server.url("/probe"), kMarker, server.base()};
  game.service<engine::Http>().setLimits({.connectTimeout = std::chrono::milliseconds(1000),
                                          .totalTimeout = std::chrono::milliseconds(static_cast<int>(seconds * 800))});
  double longest = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    const auto start = Clock::now();
    game.runFrame(1.0 / 60.0);
    const auto spent = Clock::now() - start;
    longest = std::max(longest, std::chrono::duration<double, std::milli>(spent).count());
    std::this_thread::sleep_for(std::chrono::microseconds(16667) - spent);
  }
  return longest;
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

}  // namespace
