// Encode and decode of the save graphs (the progress file, a 4,000-part list, the market list and a
// spaceship choice) against a plain copy of the same bytes timed in the same run: each prints the
// codec's time, the copy's and their ratio; for the first two also merely building the records a
// decode gives (the floor of any decoder of them), and the decode against that floor directly,
// by the one-pass reader the game's own files take and by the general reader alone.
// And the hostile files, each loaded and saved as the game would (decode, then encode and the
// check that it reads back), held to a ceiling of time and of peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <malloc.h>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "save/object_stream.h"
#include "save/save_file.h"
#include "tests/save/hostile_files.h"

// Keeps the bytes the program's allocations hold and the most they held, so that the peak of a
// load and save can be read off.
namespace {
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};

void held(int64_t bytes) {
  const int64_t now = gLive.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
}  // namespace

// Both sides are replaced together, which the compiler's pairing check cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  if (void* p = std::malloc(size ? size : 1)) {
    held(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (p) held(-static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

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

// The codec against an anchor timed in the same run. Batches of the two alternate (which goes
// first alternates too), so both see the same machine; the figures are the medians over the
// rounds, as nanoseconds per call of each.
template <class Codec, class Anchor>
std::pair<double, double> interleaved(benchmark::State& state, Codec& codec, Anchor& anchor) {
  constexpr int kRounds = 31;
  std::vector<double> codecNs, anchorNs;
  for (auto _ : state) {
    const int codecCalls = batchFor(codec), anchorCalls = batchFor(anchor);
    for (int r = 0; r < kRounds; ++r) {
      if (r % 2) anchorNs.push_back(perCall(anchor, anchorCalls));
      codecNs.push_back(perCall(codec, codecCalls));
      if (r % 2 == 0) anchorNs.push_back(perCall(anchor, anchorCalls));
    }
  }
  return {median(codecNs), median(anchorNs)};
}

// The codec against the floor of any codec: a plain copy of the same bytes into a buffer of its own.
template <class Codec>
void anchored(benchmark::State& state, Codec codec, std::span<const uint8_t> bytes) {
  auto copy = [&] {
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(buffer.get());
    benchmark::ClobberMemory();
  };
  const auto [ours, floor] = interleaved(state, codec, copy);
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

// The decoder against that floor directly, in the same run: how many times building the records
// alone its decode takes (the target for the long list is at most 2). The game's own files take the
// one-pass reader; the general reader alone, which reads other writers' files, is shown beside it.
template <class Graph>
void decodeVsRecords(benchmark::State& state, const Graph& graph, object_stream::Reader reader = object_stream::Reader::Any) {
  const auto bytes = object_stream::encode(graph);
  if (!object_stream::decode(bytes, reader).ok()) return state.SkipWithError("the graph does not decode");
  auto decode = [&] { benchmark::DoNotOptimize(object_stream::decode(bytes, reader)); };
  auto records = [&] { benchmark::DoNotOptimize(deepCopy(graph)); };
  const auto [ours, floor] = interleaved(state, decode, records);
  state.counters["codec_ns"] = ours;
  state.counters["records_ns"] = floor;
  state.counters["times_floor"] = ours / floor;
  state.SetLabel(std::to_string(ours / floor).substr(0, 4) + "x the records alone");
}

// A fixed amount of work for counting instructions, where wall time is too noisy: 20 decodes of a
// graph, or 20 buildings of its records alone, in one iteration. Out of line, so that a count can be
// taken of each alone:
//   valgrind --tool=callgrind --toggle-collect='*decodeTimes<*' bench_object_stream_bench
//     --benchmark_filter=decodeTimes/List4000      (and recordsTimes; the total over 20 is one's cost)
constexpr int kCountedTimes = 20;

template <class Graph>
[[gnu::noinline]] void decodeTimes(benchmark::State& state, const Graph& graph) {
  const auto bytes = object_stream::encode(graph);
  for (auto _ : state)
    for (int k = 0; k < kCountedTimes; ++k) benchmark::DoNotOptimize(object_stream::decode(bytes));
}

template <class Graph>
[[gnu::noinline]] void recordsTimes(benchmark::State& state, const Graph& graph) {
  for (auto _ : state)
    for (int k = 0; k < kCountedTimes; ++k) benchmark::DoNotOptimize(deepCopy(graph));
}

// Loading and saving a hostile file of up to 1 MB may cost at most this much, whatever it claims
// (the file's own bytes included); larger ones are shown but not held to it.
constexpr double kHostileSecondsCeiling = 0.5;
constexpr int64_t kHostileBytesCeiling = int64_t{64} << 20;
constexpr size_t kHeldFileBytes = size_t{1} << 20;

void hostileBench(benchmark::State& state, size_t index) {
  auto file = hostile_files::all()[index];
  state.SetLabel(file.name);
  double slowest = 0;
  int64_t most = 0;
  bool decoded = false;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    gPeak.store(gLive.load());
    const int64_t before = gLive.load();
    {
      auto result = object_stream::decode(file.bytes);
      decoded = result.ok();
      if (decoded) {
        std::string error;
        const auto saved = save_file::encodeChecked(result.root, error);
        if (!saved) return state.SkipWithError(("a hostile file that loads cannot be saved: " + error).c_str());
        benchmark::DoNotOptimize(saved);
      }
      benchmark::DoNotOptimize(result);
    }
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    most = std::max(most, gPeak.load() - before);
  }
  const auto fileBytes = static_cast<int64_t>(file.bytes.size());
  state.counters["input_KB"] = static_cast<double>(fileBytes) / 1024;
  state.counters["peak_MB"] = static_cast<double>(most + fileBytes) / (1 << 20);
  state.counters["seconds"] = slowest;
  state.counters["loads"] = decoded ? 1 : 0;
  if (file.bytes.size() > kHeldFileBytes) return;
  if (slowest > kHostileSecondsCeiling) state.SkipWithError("a hostile file took longer than its ceiling");
  if (most + fileBytes > kHostileBytesCeiling) state.SkipWithError("a hostile file needed more memory than its ceiling");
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
BENCHMARK_CAPTURE(decodeVsRecords, Progress, kProgress)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsRecords, List4000, kLongList)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsRecords, Progress_GeneralReader, kProgress, object_stream::Reader::General)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsRecords, List4000_GeneralReader, kLongList, object_stream::Reader::General)->Iterations(1);
BENCHMARK_CAPTURE(decodeTimes, Progress, kProgress)->Iterations(1);
BENCHMARK_CAPTURE(recordsTimes, Progress, kProgress)->Iterations(1);
BENCHMARK_CAPTURE(decodeTimes, List4000, kLongList)->Iterations(1);
BENCHMARK_CAPTURE(recordsTimes, List4000, kLongList)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsCopy, Market, kMarket)->Iterations(1);
BENCHMARK_CAPTURE(encodeVsCopy, Market, kMarket)->Iterations(1);
BENCHMARK_CAPTURE(decodeVsCopy, Spaceship, kSpaceship)->Iterations(1);
BENCHMARK_CAPTURE(encodeVsCopy, Spaceship, kSpaceship)->Iterations(1);
BENCHMARK_CAPTURE(hostileBench, SharedDescription, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, ClaimingArrays, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, CollidingIds, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, SpelledOutNulls, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, PaddedNullRun, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, OneMissionReferencedOften, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, EmptySlots, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, MostMissionReferences, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostileBench, MostEmptySlots, 8)->Unit(benchmark::kMillisecond);

}  // namespace
