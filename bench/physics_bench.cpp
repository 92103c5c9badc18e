// Cost of one physics step (sync, Box2D step, write-back, contact delivery) with 500 colliders,
// and the same field stepped by raw Box2D 2.4 in the same run for scale.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/anchor.h"
#include "engine/engine.h"
#include "engine/physics.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

// Counts trigger enters so delivery has a receiver, as game components do.
class Counter : public ComponentOf<Counter> {
 public:
  void onTriggerEnter(Collider&) override { ++enters; }
  void onTriggerExit(Collider&) override { ++exits; }
  int enters = 0, exits = 0;
};

// Where the i-th of the field's colliders stands, and whether it is a solid box (else a trigger
// coin); both fields below draw the same sequence.
struct Placement {
  Vec2 at;
  bool box;
};
std::vector<Placement> fieldPlacements(Random& rng, int statics) {
  std::vector<Placement> out;
  for (int i = 0; i < statics; ++i) {
    const float x = rng.range(-50.0f, 50.0f);
    const float y = rng.range(-50.0f, 50.0f);
    out.push_back({{x, y}, i % 3 == 0});
  }
  return out;
}

// A flight-like field: one dynamic ship with a child trigger area flying through `statics`
// body-less colliders (coins as triggers, rocks as solid boxes), plus `movers` drifting bodies.
std::vector<Ref<SceneObject>> buildField(Engine& e, int statics, int movers, bool moveStatics, Vec2 shipAt = {}) {
  std::vector<Ref<SceneObject>> sliding;
  SceneObject& ship = e.createObject("ship");
  ship.setPosition(Vec3(shipAt));
  auto& rb = ship.addComponent<Rigidbody>();
  rb.setVelocity({8, 0});
  ship.addComponent<CapsuleCollider>();
  ship.addComponent<Counter>();
  SceneObject& area = e.createObject("area", &ship);
  area.addComponent<CircleCollider>().setTrigger(true);
  area.getComponent<CircleCollider>()->setRadius(3);
  Random rng(7);
  const auto placements = fieldPlacements(rng, statics);
  for (int i = 0; i < statics; ++i) {
    SceneObject& o = e.createObject("obj" + std::to_string(i));
    o.setPosition(Vec3(placements[static_cast<size_t>(i)].at));
    if (placements[static_cast<size_t>(i)].box) {
      o.addComponent<BoxCollider>();
    } else {
      o.addComponent<CircleCollider>().setTrigger(true);
    }
    o.addComponent<Counter>();
    if (moveStatics && i % 5 == 0) sliding.emplace_back(&o);
  }
  for (int i = 0; i < movers; ++i) {
    SceneObject& o = e.createObject("mover" + std::to_string(i));
    const float x = rng.range(-50.0f, 50.0f);
    const float y = rng.range(-50.0f, 50.0f);
    o.setPosition({x, y, 0});
    auto& body = o.addComponent<Rigidbody>();
    const float vx = rng.range(-2.0f, 2.0f);
    const float vy = rng.range(-2.0f, 2.0f);
    body.setVelocity({vx, vy});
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
  world.onPhysicsStep(kStep);  // shapes are built on the first step: keep that out of the timing
  for (auto _ : state) {
    for (const auto& r : sliding)
      if (SceneObject* o = r.get()) o->setPosition(o->position() + Vec3{0.01f, 0, 0});
    world.onBeforePhysicsStep();
    world.onPhysicsStep(kStep);
  }
  state.counters["colliders"] = static_cast<double>(statics + movers + 2);
}

// The flight's layers: 300 field colliders on layer 0 and 1,200 slot triggers on layer 2, which
// only the ship's area on layer 3 meets. Apart, layers 2 and 3 stand in a Box2D world of their
// own; joined to layer 0 through layer 9 (one far-away collider stands on it), everything shares
// one world and the ship's shapes meet every slot in the broad phase. The contacts are the same.
enum class Slots { GroupApart, OneWorld };
void BM_PhysicsStepSlots(benchmark::State& state, Slots slots) {
  constexpr int kSlot = 2, kArea = 3, kLink = 9;
  Engine e;
  auto& world = e.service<PhysicsWorld>();
  for (int b = 0; b < 32; ++b) {
    world.setLayersCollide(kSlot, b, false);
    world.setLayersCollide(kArea, b, false);
  }
  world.setLayersCollide(kSlot, kArea, true);
  world.setLayersCollide(kLink, kArea, slots == Slots::OneWorld);
  world.setLayersCollide(kLink, 0, slots == Slots::OneWorld);
  e.createObject("link").setLayer(kLink);
  e.find("link")->setPosition({0, 1000, 0});
  e.find("link")->addComponent<CircleCollider>().setTrigger(true);
  buildField(e, 298, 0, false, {-50, 0});
  e.find("area")->setLayer(kArea);
  e.find("area")->getComponent<CircleCollider>()->setRadius(12);
  Random rng(11);
  for (int i = 0; i < 1200; ++i) {
    SceneObject& o = e.createObject("slot" + std::to_string(i));
    const float x = rng.range(-50.0f, 50.0f);
    const float y = rng.range(-20.0f, 20.0f);
    o.setPosition({x, y, 0});
    o.setLayer(kSlot);
    o.addComponent<CircleCollider>().setTrigger(true);
    o.addComponent<Counter>();
  }
  SceneObject& ship = *e.find("ship");
  world.onBeforePhysicsStep();
  world.onPhysicsStep(kStep);
  for (auto _ : state) {
    if (ship.position().x > 50) ship.setPosition({-50, 0, 0});  // back into the field, as a long flight stays in slots
    world.onBeforePhysicsStep();
    world.onPhysicsStep(kStep);
  }
  state.counters["colliders"] = 1501;
}

void BM_PhysicsStep500Static(benchmark::State& state) { runSteps(state, 498, 0, false); }
void BM_PhysicsStep500Mixed(benchmark::State& state) { runSteps(state, 400, 98, false); }
void BM_PhysicsStep500MovingStatics(benchmark::State& state) { runSteps(state, 498, 0, true); }

// The same field in raw Box2D: the ship's capsule as a box and two circles, its area a sensor on
// the same body, and a listener that counts contacts as the engine's delivery does. The standing
// colliders either get a static body each, as the engine makes them, or are all fixtures of one
// static body, the best layout Box2D offers for them.
enum class StaticLayout { BodyEach, OneBody };

class RawField final : b2ContactListener {
 public:
  RawField(int statics, Vec2 shipAt, StaticLayout layout = StaticLayout::BodyEach) : world_(b2Vec2(0, 0)) {
    world_.SetContactListener(this);
    b2BodyDef shipDef;
    shipDef.type = b2_dynamicBody;
    shipDef.position.Set(shipAt.x, shipAt.y);
    shipDef.angularDamping = 0.05f;
    ship_ = world_.CreateBody(&shipDef);
    b2PolygonShape middle;
    middle.SetAsBox(0.25f, 0.25f);
    addFixture(ship_, middle, false);
    for (float end : {0.25f, -0.25f}) {
      b2CircleShape cap;
      cap.m_p.Set(0, end);
      cap.m_radius = 0.25f;
      addFixture(ship_, cap, false);
    }
    b2CircleShape area;
    area.m_radius = 3;
    addFixture(ship_, area, true);
    b2MassData mass;  // mass 1 whatever the shapes, as the engine's bodies
    ship_->GetMassData(&mass);
    mass.I /= mass.mass;
    mass.mass = 1;
    ship_->SetMassData(&mass);
    Random rng(7);
    b2BodyDef shared;
    b2Body* field = layout == StaticLayout::OneBody ? world_.CreateBody(&shared) : nullptr;
    for (const Placement& p : fieldPlacements(rng, statics)) {
      b2Body* body = field;
      b2Vec2 at(0, 0);  // the shape's place on its body
      if (!body) {
        b2BodyDef def;
        def.position.Set(p.at.x, p.at.y);
        body = world_.CreateBody(&def);
      } else {
        at.Set(p.at.x, p.at.y);
      }
      if (p.box) {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f, at, 0);
        addFixture(body, box, false);
      } else {
        b2CircleShape coin;
        coin.m_p = at;
        coin.m_radius = 0.5f;
        addFixture(body, coin, true);
      }
    }
  }
  void step(Vec2 shipVelocity) {
    ship_->SetLinearVelocity(b2Vec2(shipVelocity.x, shipVelocity.y));
    world_.Step(kStep, 8, 3);
  }

 private:
  static void addFixture(b2Body* body, const b2Shape& shape, bool sensor) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0.4f;
    fd.isSensor = sensor;
    body->CreateFixture(&fd);
  }
  void BeginContact(b2Contact*) override { ++contacts_; }
  void EndContact(b2Contact*) override { ++contacts_; }

  b2World world_;
  b2Body* ship_ = nullptr;
  int contacts_ = 0;
};

// The ship's velocity at step `n`: 8 units/s round a circle of radius 30 about the field's middle,
// so it keeps crossing coins and rocks.
Vec2 shipVelocity(int n) {
  constexpr float kRadius = 30, kSpeed = 8;
  const float angle = static_cast<float>(n) * kStep * kSpeed / kRadius;
  return {kSpeed * std::cos(angle), kSpeed * std::sin(angle)};
}

// The figure: a physics step of 498 standing colliders plus the ship's two, against raw Box2D
// stepping the same field, interleaved; ratio = project / Box2D. The anchor lays the field out
// as the engine does (a static body per collider) or on one static body (the best raw layout).
void BM_PhysicsStep500StaticVsBox2D(benchmark::State& state, StaticLayout layout) {
  constexpr int kStatics = 498, kBatch = 10;
  const Vec2 shipAt{0, -30};
  Engine e;
  buildField(e, kStatics, 0, false, shipAt);
  Rigidbody& ship = *e.find("ship")->getComponent<Rigidbody>();
  auto& world = e.service<PhysicsWorld>();
  RawField raw(kStatics, shipAt, layout);
  int ours = 0, theirs = 0;
  auto projectStep = [&] {
    world.onBeforePhysicsStep();
    ship.setVelocity(shipVelocity(ours++));  // where a component's physics-step hook would set it
    world.onPhysicsStep(kStep);
  };
  projectStep();  // shapes are built on the first step: keep that out of the timing
  raw.step(shipVelocity(theirs++));
  bench::compareWithAnchor(
      state, kBatch,
      [&] {
        for (int i = 0; i < kBatch; ++i) projectStep();
      },
      [&] {
        for (int i = 0; i < kBatch; ++i) raw.step(shipVelocity(theirs++));
      });
}

}  // namespace

BENCHMARK(BM_PhysicsStep500Static)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhysicsStepSlots, GroupApart, Slots::GroupApart)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhysicsStepSlots, OneWorld, Slots::OneWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep500Mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep500MovingStatics)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhysicsStep500StaticVsBox2D, BodyEach, StaticLayout::BodyEach)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhysicsStep500StaticVsBox2D, OneStaticBody, StaticLayout::OneBody)
    ->Unit(benchmark::kMicrosecond);
