// What a touch costs: finding the button under a finger (done once when it goes down and once
// when it comes up) in each scene, a few seconds in, with every object the scene builds. Points
// on a grid over the screen, so most miss and some hit, as a child's taps do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "content/game_content.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720, kGrid = 8;

void BM_TouchHitTest(benchmark::State& state, const std::string& scene) {
  EngineConfig config;
  config.seed = 7;
  config.screen = {kWidth, kHeight};
  Engine game(config);
  content::registerGameContent(game);
  game.startWithScene(scene);
  game.runFor(3.0);
  UiEvents& ui = game.service<UiEvents>();
  int hits = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) {
        const Vec2 at{(x + 0.5f) * kWidth / kGrid, (y + 0.5f) * kHeight / kGrid};
        Button* b = ui.hitTest(at);
        hits += b != nullptr;
        benchmark::DoNotOptimize(b);
      }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double touches = static_cast<double>(state.iterations()) * kGrid * kGrid;
  state.counters["us_per_touch"] = touches > 0 ? us / touches : 0;
  state.counters["hits_per_grid"] = state.iterations() ? static_cast<double>(hits) / static_cast<double>(state.iterations()) : 0;
  state.counters["buttons"] = static_cast<double>(game.findComponents<Button>().size());
}

// Every scene the game registers (spacegame --list-scenes).
BENCHMARK_CAPTURE(BM_TouchHitTest, Splash, std::string("Splash"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TouchHitTest, Menu, std::string("Menu"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TouchHitTest, SpaceBuilder, std::string("SpaceBuilder"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TouchHitTest, Ramp, std::string("Ramp"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TouchHitTest, SpaceScene, std::string("Space Scene"))->Unit(benchmark::kMicrosecond);

}  // namespace
