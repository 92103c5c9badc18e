// Encode and decode throughput of the three save graphs, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "save/object_stream.h"

namespace {

GameData progress() {
  GameData g;
  g.missions = std::make_shared<std::vector<MissionType>>();
  for (int k = 0; k < 24; ++k) g.missions->push_back({k < 5, "Fly to space object " + std::to_string(k % 11), 10 * k, k, k % 11});
  g.missionIndex = 5;
  g.x = 470;
  g.badgesCompletedStatus = std::make_shared<std::vector<bool>>(9, true);
  return g;
}

ItemList market() {
  ItemList l;
  for (int k = 1; k <= 6; ++k) {
    l.add(BodyItem{k, "Hull " + std::to_string(k), "Spaceships/Spaceship" + std::to_string(k), 50 * k, k});
    l.add(FireItem{k, "Colour " + std::to_string(k), "#FF611AFF", 20 * k, 1});
    l.add(RocketItem{k, "Rockets " + std::to_string(k), "Rockets/rocket" + std::to_string(k), 2, 40 * k, 2});
    l.add(TankItem{k, "Tank " + std::to_string(k), "Tanks/tank" + std::to_string(k), 30 * k, 2});
  }
  return l;
}

template <class Graph>
void encodeBench(benchmark::State& state, const Graph& graph) {
  const size_t size = object_stream::encode(graph).size();
  for (auto _ : state) benchmark::DoNotOptimize(object_stream::encode(graph));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

template <class Graph>
void decodeBench(benchmark::State& state, const Graph& graph) {
  const auto bytes = object_stream::encode(graph);
  for (auto _ : state) {
    auto result = object_stream::decode(bytes);
    if (!result.ok()) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The floor: copying the same number of bytes into a fresh buffer.
template <class Graph>
void copyBench(benchmark::State& state, const Graph& graph) {
  const auto bytes = object_stream::encode(graph);
  for (auto _ : state) {
    std::vector<uint8_t> copy(bytes.size());
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

const GameData kProgress = progress();
const SpaceshipItem kSpaceship{3, 2, 4, 1};
const ItemList kMarket = market();

BENCHMARK_CAPTURE(encodeBench, GameData, kProgress);
BENCHMARK_CAPTURE(decodeBench, GameData, kProgress);
BENCHMARK_CAPTURE(copyBench, GameData, kProgress);
BENCHMARK_CAPTURE(encodeBench, SpaceshipItem, kSpaceship);
BENCHMARK_CAPTURE(decodeBench, SpaceshipItem, kSpaceship);
BENCHMARK_CAPTURE(copyBench, SpaceshipItem, kSpaceship);
BENCHMARK_CAPTURE(encodeBench, ItemList, kMarket);
BENCHMARK_CAPTURE(decodeBench, ItemList, kMarket);
BENCHMARK_CAPTURE(copyBench, ItemList, kMarket);

}  // namespace
