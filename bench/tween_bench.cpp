// Per-frame cost of many running tweens.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/tween.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// `count` objects, each with an endless ping-pong move (the pulsing gauges and swinging hazards).
void populate(Engine& e, int count, bool withCallback) {
  for (int i = 0; i < count; ++i) {
    SceneObject& o = e.createObject("tweened");
    const float f = static_cast<float>(i % 100);
    TweenParams params{.time = 1.0f + f * 0.01f, .ease = Ease::InOutQuad, .loop = TweenLoop::PingPong};
    if (withCallback) params.onUpdate = {o, [](float) {}};
    tween::moveTo(o, {.x = f, .y = -f}, std::move(params));
  }
  e.runFrame(kFrame);  // every tween begins
}

// The tween stage alone: TweenSystem's after-frame work for one frame.
void BM_TweenStage(benchmark::State& state) {
  Engine e;
  populate(e, static_cast<int>(state.range(0)), state.range(1) != 0);
  TweenSystem& system = e.service<TweenSystem>();
  for (auto _ : state) system.onAfterFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenStage)->Args({10000, 0})->Args({10000, 1})->ArgNames({"tweens", "onUpdate"})->Unit(benchmark::kMicrosecond);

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
