// Encode and decode of the save graphs (the progress file, a 4,000-part list, the market list and a
// spaceship choice) against a plain copy of the same bytes timed in the same run: each prints the
// codec's time, the copy's and their ratio; for the first two also merely building the records a
// decode gives (the floor of any decoder of them). And the hostile files, each held to a ceiling of
// time and of memory allocated per decode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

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

// A list of `count` bought parts, the four kinds in turn, as a long-lived installation might hold.
ItemList longList(int count) {
  ItemList l;
  for (int k = 0; k < count; ++k) {
    const int id = k / 4 + 1;
    switch (k % 4) {
      case 0: l.add(BodyItem{id, "Hull " + std::to_string(id), "Spaceships/Spaceship" + std::to_string(id), 50, 3}); break;
      case 1: l.add(FireItem{id, "Colour " + std::to_string(id), "#FF611AFF", 20, 1}); break;
      case 2: l.add(RocketItem{id, "Rockets " + std::to_string(id), "Rockets/rocket" + std::to_string(id), 2, 40, 2}); break;
      default: l.add(TankItem{id, "Tank " + std::to_string(id), "Tanks/tank" + std::to_string(id), 30, 2}); break;
    }
  }
  return l;
}

using Clock = std::chrono::steady_clock;

// Nanoseconds per call of `f`, over `calls` calls.
template <class F>
double perCall(F& f, int calls) {
  const auto start = Clock::now();
  for (int k = 0; k < calls; ++k) f();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
}

// Enough calls of `f` for one batch to take about a millisecond.
template <class F>
int batchFor(F& f) {
  int calls = 1;
  while (calls < (1 << 20) && perCall(f, calls) * calls < 1e6) calls *= 2;
  return calls;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The codec against the floor of any codec: a plain copy of the same bytes into a buffer of its
// own. Batches of the two alternate (which goes first alternates too), so both see the same
// machine; the figures are the medians over the rounds.
template <class Codec>
void anchored(benchmark::State& state, Codec codec, std::span<const uint8_t> bytes) {
  auto copy = [&] {
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(buffer.get());
    benchmark::ClobberMemory();
  };
  constexpr int kRounds = 31;
  std::vector<double> codecNs, copyNs;
  for (auto _ : state) {
    const int codecCalls = batchFor(codec), copyCalls = batchFor(copy);
    for (int r = 0; r < kRounds; ++r) {
      if (r % 2) copyNs.push_back(perCall(copy, copyCalls));
      codecNs.push_back(perCall(codec, codecCalls));
      if (r % 2 == 0) copyNs.push_back(perCall(copy, copyCalls));
    }
  }
  const double ours = median(codecNs), floor = median(copyNs);
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["codec_ns"] = ours;
  state.counters["memcpy_ns"] = floor;
  state.counters["ratio"] = floor / ours;  // the target is at least 1/40
  state.SetLabel("1/" + std::to_string(static_cast<int>(ours / floor + 0.5)));
}

template <class Graph>
void encodeVsCopy(benchmark::State& state, const Graph& graph) {
  const auto bytes = object_stream::encode(graph);
  anchored(state, [&] { benchmark::DoNotOptimize(object_stream::encode(graph)); }, bytes);
}

template <class Graph>
void decodeVsCopy(benchmark::State& state, const Graph& graph) {
  const auto bytes = object_stream::encode(graph);
  if (!object_stream::decode(bytes).ok()) return state.SkipWithError("the graph does not decode");
  anchored(state, [&] { benchmark::DoNotOptimize(object_stream::decode(bytes)); }, bytes);
}

// What any decoder of these records must at least do: build the same records (a deep copy of the
// graph, one heap string per text longer than the short-string buffer), beside the same copy.
GameData deepCopy(const GameData& g) {
  GameData c = g;
  if (g.missions) c.missions = std::make_shared<std::vector<MissionType>>(*g.missions);
  if (g.badgesCompletedStatus) c.badgesCompletedStatus = std::make_shared<std::vector<bool>>(*g.badgesCompletedStatus);
  return c;
}
ItemList deepCopy(const ItemList& l) { return l; }

template <class Graph>
void recordsVsCopy(benchmark::State& state, const Graph& graph) {
  const auto bytes = object_stream::encode(graph);
  anchored(state, [&] { benchmark::DoNotOptimize(deepCopy(graph)); }, bytes);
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

const ItemList kLongList = longList(4000);

// One pass each: every figure is already a median over interleaved rounds.
BENCHMARK_CAPTURE(decodeVsCopy, Progress, kProgress)->Iterations(1);
BENCHMARK_CAPTURE(encodeVsCopy, Progress, kProgress)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsCopy, List4000, kLongList)->Iterations(1);
BENCHMARK_CAPTURE(encodeVsCopy, List4000, kLongList)->Iterations(1);
BENCHMARK_CAPTURE(recordsVsCopy, Progress, kProgress)->Iterations(1);
BENCHMARK_CAPTURE(recordsVsCopy, List4000, kLongList)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsCopy, Market, kMarket)->Iterations(1);
BENCHMARK_CAPTURE(encodeVsCopy, Market, kMarket)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsCopy, Spaceship, kSpaceship)->Iterations(1);
BENCHMARK_CAPTURE(encodeVsCopy, Spaceship, kSpaceship)->Iterations(1);
BENCHMARK_CAPTURE(hostileBench, SharedDescription, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, ClaimingArrays, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, CollidingIds, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, SpelledOutNulls, 3)->Unit(benchmark::kMillisecond);

}  // namespace
