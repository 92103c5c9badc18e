// Encode and decode throughput of the three save graphs, beside a plain copy of the same bytes;
// and the hostile files, each held to a ceiling of time and of memory allocated per decode.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "save/object_stream.h"
#include "tests/save/hostile_files.h"

// Counts the bytes every allocation in this program asks for, so a decode's memory can be read off.
namespace {
std::atomic<uint64_t> gAllocated{0};
}

// Both sides are replaced together, which the compiler's pairing check cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  gAllocated.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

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

// A hostile file may cost at most this much per decode, whatever it claims.
constexpr double kHostileSecondsCeiling = 0.5;
constexpr uint64_t kHostileBytesCeiling = uint64_t{128} << 20;

void hostileBench(benchmark::State& state, size_t index) {
  const auto file = hostile_files::all()[index];
  state.SetLabel(file.name);
  double slowest = 0;
  uint64_t most = 0;
  for (auto _ : state) {
    const uint64_t before = gAllocated.load();
    const auto start = std::chrono::steady_clock::now();
    auto result = object_stream::decode(file.bytes);
    benchmark::DoNotOptimize(result);
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    most = std::max(most, gAllocated.load() - before);
  }
  state.counters["input_KB"] = static_cast<double>(file.bytes.size()) / 1024;
  state.counters["allocated_MB"] = static_cast<double>(most) / (1 << 20);
  if (slowest > kHostileSecondsCeiling) state.SkipWithError("a hostile file took longer than its ceiling");
  if (most > kHostileBytesCeiling) state.SkipWithError("a hostile file allocated more than its ceiling");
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
BENCHMARK_CAPTURE(hostileBench, SharedDescription, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, ClaimingArrays, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, CollidingIds, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, SpelledOutNulls, 3)->Unit(benchmark::kMillisecond);

}  // namespace
