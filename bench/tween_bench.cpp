// Per-frame cost of many running tweens, and raw tweeny stepping the same tweens in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>  // tweeny's header uses fixed-width types without including this
#include <tweeny/tweeny.h>

#include <vector>

#include "bench/anchor.h"
#include "engine/engine.h"
#include "engine/tween.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The i-th tween of a benchmark: a move to (f, -f) and back, f = i % 100, taking 1 + f / 100 s a way.
float targetOf(int i) { return static_cast<float>(i % 100); }
float secondsOf(int i) { return 1.0f + targetOf(i) * 0.01f; }

// `count` objects, each with an endless ping-pong move (the pulsing gauges and swinging hazards);
// `parented`: all children of one turned and scaled object, as interface elements of a canvas.
void populate(Engine& e, int count, bool withCallback, bool parented = false) {
  SceneObject* parent = nullptr;
  if (parented) {
    parent = &e.createObject("canvas");
    parent->setLocalEulerAngles({0, 0, 30});
    parent->setLocalScale({2, 2, 1});
  }
  for (int i = 0; i < count; ++i) {
    SceneObject& o = e.createObject("tweened");
    if (parent) o.setParent(parent);
    const float f = targetOf(i);
    TweenParams params{.time = secondsOf(i), .ease = Ease::InOutQuad, .loop = TweenLoop::PingPong};
    if (withCallback) params.onUpdate = {o, [](float) {}};
    tween::moveTo(o, {.x = f, .y = -f}, std::move(params));
  }
  e.runFrame(kFrame);  // every tween begins
}

// The tween stage alone: TweenSystem's after-frame work for one frame.
void BM_TweenStage(benchmark::State& state) {
  Engine e;
  populate(e, static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  TweenSystem& system = e.service<TweenSystem>();
  for (auto _ : state) system.onAfterFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenStage)
    ->Args({10000, 0, 0})
    ->Args({10000, 1, 0})
    ->Args({10000, 0, 1})
    ->ArgNames({"tweens", "onUpdate", "parented"})
    ->Unit(benchmark::kMicrosecond);

// The same tweens in raw tweeny: each steps by a frame, writes its values into a position as the
// engine's write into their objects, and turns round at either end.
class RawTweens {
 public:
  explicit RawTweens(int count) {
    for (int i = 0; i < count; ++i) {
      const float f = targetOf(i);
      tweens_.push_back(tweeny::from(0.0f, 0.0f)
                            .to(f, -f)
                            .during(static_cast<uint32_t>(secondsOf(i) * 1e6f))
                            .via(tweeny::easing::quadraticInOut));
    }
    positions_.resize(tweens_.size());
  }
  void step() {
    constexpr auto kFrameMicroseconds = static_cast<int32_t>(kFrame * 1e6);
    for (size_t i = 0; i < tweens_.size(); ++i) {
      auto& t = tweens_[i];
      const auto& v = t.step(kFrameMicroseconds);
      positions_[i] = {v[0], v[1], positions_[i].z};
      if (t.direction() > 0 ? t.progress() >= 1.0f : t.progress() <= 0.0f) {
        if (t.direction() > 0) t.backward();
        else t.forward();
      }
    }
    benchmark::DoNotOptimize(positions_.data());
  }

 private:
  std::vector<tweeny::tween<float, float>> tweens_;
  std::vector<Vec3> positions_;
};

// The floor: a plain loop easing the same ping-pong moves and writing them into as many scene
// objects, with nothing a tween facility keeps (no delays, loops, callbacks or checks).
class PlainMoves {
 public:
  PlainMoves(Engine& e, int count) {
    for (int i = 0; i < count; ++i)
      moves_.push_back({&e.createObject("moved"), targetOf(i), secondsOf(i)});
  }
  [[gnu::noinline]] void step() {  // kept apart so that callgrind counts it alone
    for (Move& m : moves_) {
      m.elapsed += static_cast<float>(kFrame);
      if (m.elapsed >= m.seconds) {
        m.elapsed -= m.seconds;
        m.forward = !m.forward;
      }
      const float t = m.elapsed / m.seconds;
      const float v = m.target * ease(Ease::InOutQuad, m.forward ? t : 1.0f - t);
      m.object->setPosition({v, -v, 0});
    }
  }

 private:
  struct Move {
    SceneObject* object;  // owned by the engine, which outlives this loop
    float target, seconds;
    float elapsed = 0;
    bool forward = true;
  };
  std::vector<Move> moves_;
};

// One frame of the plain loop against raw tweeny: how far below the anchor a tween stage can go.
void BM_PlainLoop10000VsTweeny(benchmark::State& state) {
  constexpr int kCount = 10000;
  Engine e;
  PlainMoves plain(e, kCount);
  e.runFrame(kFrame);
  RawTweens raw(kCount);
  plain.step();
  raw.step();
  bench::compareWithAnchor(state, 1, [&] { plain.step(); }, [&] { raw.step(); });
}
BENCHMARK(BM_PlainLoop10000VsTweeny)->Unit(benchmark::kMicrosecond);

// The figure: one frame of 10,000 running ping-pong moves against raw tweeny stepping the same
// tweens, interleaved; ratio = project / tweeny.
void BM_TweenStage10000VsTweeny(benchmark::State& state) {
  constexpr int kCount = 10000;
  Engine e;
  populate(e, kCount, false);
  TweenSystem& system = e.service<TweenSystem>();
  RawTweens raw(kCount);
  raw.step();  // as populate's frame began the engine's
  bench::compareWithAnchor(state, 1, [&] { system.onAfterFrame(); }, [&] { raw.step(); });
}
BENCHMARK(BM_TweenStage10000VsTweeny)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the same tweens, for scale against the rest of the frame.
void BM_FrameWithTweens(benchmark::State& state) {
  Engine e;
  populate(e, static_cast<int>(state.range(0)), false);
  for (auto _ : state) e.runFrame(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTweens)->Arg(10000)->ArgName("tweens")->Unit(benchmark::kMicrosecond);

// Starting and finishing tweens: the Tweener comes and goes with them.
void BM_StartAndFinish(benchmark::State& state) {
  Engine e;
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(&e.createObject("tweened"));
  for (auto _ : state) {
    for (SceneObject* o : objects) tween::scaleTo(*o, {.x = 2}, {.time = 0});
    e.runFrame(kFrame);
    e.runFrame(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
