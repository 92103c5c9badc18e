// Cost of one physics step (sync, Box2D step, write-back, contact delivery) with 500 colliders.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

using namespace engine;

namespace {

// Counts trigger enters so delivery has a receiver, as game components do.
class Counter : public ComponentOf<Counter> {
 public:
  void onTriggerEnter(Collider&) override { ++enters; }
  void onTriggerExit(Collider&) override { ++exits; }
  int enters = 0, exits = 0;
};

// A flight-like field: one dynamic ship with a child trigger area flying through `statics`
// body-less colliders (coins as triggers, rocks as solid boxes), plus `movers` drifting bodies.
std::vector<Ref<SceneObject>> buildField(Engine& e, int statics, int movers, bool moveStatics) {
  std::vector<Ref<SceneObject>> sliding;
  Random rng(7);
  SceneObject& ship = e.createObject("ship");
  auto& rb = ship.addComponent<Rigidbody>();
  rb.setVelocity({8, 0});
  ship.addComponent<CapsuleCollider>();
  ship.addComponent<Counter>();
  SceneObject& area = e.createObject("area", &ship);
  area.addComponent<CircleCollider>().setTrigger(true);
  area.getComponent<CircleCollider>()->setRadius(3);
  for (int i = 0; i < statics; ++i) {
    SceneObject& o = e.createObject("obj" + std::to_string(i));
    o.setPosition({rng.range(-50.0f, 50.0f), rng.range(-50.0f, 50.0f), 0});
    if (i % 3 == 0) {
      o.addComponent<BoxCollider>();
    } else {
      o.addComponent<CircleCollider>().setTrigger(true);
    }
    o.addComponent<Counter>();
    if (moveStatics && i % 5 == 0) sliding.emplace_back(&o);
  }
  for (int i = 0; i < movers; ++i) {
    SceneObject& o = e.createObject("mover" + std::to_string(i));
    o.setPosition({rng.range(-50.0f, 50.0f), rng.range(-50.0f, 50.0f), 0});
    auto& body = o.addComponent<Rigidbody>();
    body.setVelocity({rng.range(-2.0f, 2.0f), rng.range(-2.0f, 2.0f)});
    o.addComponent<CircleCollider>().setRadius(0.4f);
  }
  return sliding;
}

// One physics step per iteration; `moveStatics` also slides a fifth of the body-less colliders
// every step, as tweens do with obstacles.
void runSteps(benchmark::State& state, int statics, int movers, bool moveStatics) {
  Engine e;
  const auto sliding = buildField(e, statics, movers, moveStatics);
  auto& world = e.service<PhysicsWorld>();
  world.onBeforePhysicsStep();
  world.onPhysicsStep(0.02f);  // shapes are built on the first step: keep that out of the timing
  for (auto _ : state) {
    for (const auto& r : sliding)
      if (SceneObject* o = r.get()) o->setPosition(o->position() + Vec3{0.01f, 0, 0});
    world.onBeforePhysicsStep();
    world.onPhysicsStep(0.02f);
  }
  state.counters["colliders"] = static_cast<double>(statics + movers + 2);
}

void BM_PhysicsStep500Static(benchmark::State& state) { runSteps(state, 498, 0, false); }
void BM_PhysicsStep500Mixed(benchmark::State& state) { runSteps(state, 400, 98, false); }
void BM_PhysicsStep500MovingStatics(benchmark::State& state) { runSteps(state, 498, 0, true); }

}  // namespace

BENCHMARK(BM_PhysicsStep500Static)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep500Mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep500MovingStatics)->Unit(benchmark::kMicrosecond);
