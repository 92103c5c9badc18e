// Physics: bodies and forces, collider shapes, transform sync, the layer matrix and contact delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

// Records the contacts its object receives as "enter:<other>", "exit:<other>", "hit:<other>".
class Probe : public ComponentOf<Probe> {
 public:
  void onTriggerEnter(Collider& other) override {
    log.push_back("enter:" + other.object().name());
    if (journal) journal->push_back(object().name() + " enter:" + other.object().name());
    if (onEnter) onEnter(other);
  }
  void onTriggerExit(Collider& other) override {
    log.push_back("exit:" + other.object().name());
    if (journal) journal->push_back(object().name() + " exit:" + other.object().name());
    if (onExit) onExit(other);
  }
  void onCollisionEnter(const Collision& c) override {
    log.push_back("hit:" + c.otherObject->name());
    if (journal) journal->push_back(object().name() + " hit:" + c.otherObject->name());
    collisions.push_back(c);
    if (onHit) onHit(c);
  }
  std::vector<std::string> log;
  std::vector<std::string>* journal = nullptr;  // shared by several probes: who heard what, in order
  std::vector<Collision> collisions;  // pointers inside are only read in the test right after the step
  std::function<void(Collider&)> onEnter, onExit;
  std::function<void(const Collision&)> onHit;
};

class PhysicsTest : public ::testing::Test {
 protected:
  // A dynamic body with a circle of radius 0.5, flying at `velocity`.
  SceneObject& mover(const std::string& name, Vec2 at, Vec2 velocity, bool trigger = false) {
    SceneObject& o = engine.createObject(name);
    o.setPosition(Vec3(at));
    auto& rb = o.addComponent<Rigidbody>();
    rb.setVelocity(velocity);
    o.addComponent<CircleCollider>().setTrigger(trigger);
    o.addComponent<Probe>();
    return o;
  }
  // A body-less box of side 1.
  SceneObject& box(const std::string& name, Vec2 at, bool trigger) {
    SceneObject& o = engine.createObject(name);
    o.setPosition(Vec3(at));
    o.addComponent<BoxCollider>().setTrigger(trigger);
    o.addComponent<Probe>();
    return o;
  }
  static Probe& probe(SceneObject& o) { return *o.getComponent<Probe>(); }
  // Runs whole frames until `steps` more physics steps have run.
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      const int before = stepCount();
      while (stepCount() == before) engine.runFrame(kFrame);
    }
  }
  int stepCount() { return counter().count; }

  struct StepCounter : ComponentOf<StepCounter> {
    void onPhysicsStep() override { ++count; }
    int count = 0;
  };
  StepCounter& counter() {
    if (!counter_) counter_ = &engine.createObject("clock").addComponent<StepCounter>();
    return *counter_;
  }

  Engine engine;
  StepCounter* counter_ = nullptr;  // lives as long as the engine (nothing destroys it)
};

TEST_F(PhysicsTest, BodyPassingThroughTriggerEntersOnceAndLeavesOnce) {
  for (bool sensorMover : {false, true}) {
    SCOPED_TRACE(sensorMover ? "trigger meets trigger" : "solid body meets trigger");
    SceneObject& ship = mover(sensorMover ? "ship2" : "ship", {-3, 0}, {10, 0}, sensorMover);
    SceneObject& zone = box(sensorMover ? "zone2" : "zone", {0, 0}, true);
    steps(9);  // at x = -1.2 the circle is still 0.2 short of the zone
    EXPECT_TRUE(probe(ship).log.empty());
    steps(11);  // at x = 1, inside
    EXPECT_EQ(probe(ship).log, std::vector<std::string>{"enter:" + zone.name()});
    EXPECT_EQ(probe(zone).log, std::vector<std::string>{"enter:" + ship.name()});
    steps(15);  // at x = 4, gone
    EXPECT_EQ(probe(ship).log, (std::vector<std::string>{"enter:" + zone.name(), "exit:" + zone.name()}));
    EXPECT_EQ(probe(zone).log, (std::vector<std::string>{"enter:" + ship.name(), "exit:" + ship.name()}));
    // The body wrote its placement back: it flew at constant speed through the sensor.
    EXPECT_NEAR(ship.position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(ship.position().y, 0.0f, 1e-4f);
    engine.destroy(ship);
    engine.destroy(zone);
    engine.runFrame(kFrame);
  }
}

TEST_F(PhysicsTest, DisablingColliderDeliversLeaveAndReEnablingEntersAgain) {
  SceneObject& ship = mover("ship", {0, 0}, {0, 0});
  SceneObject& zone = box("zone", {0.2f, 0}, true);
  steps(1);
  ASSERT_EQ(probe(zone).log, std::vector<std::string>{"enter:ship"});

  // Switching the zone's collider off: both sides hear the leave (the zone's own components stay active).
  zone.getComponent<BoxCollider>()->setEnabled(false);
  steps(1);
  EXPECT_EQ(probe(zone).log, (std::vector<std::string>{"enter:ship", "exit:ship"}));
  EXPECT_EQ(probe(ship).log, (std::vector<std::string>{"enter:zone", "exit:zone"}));
  steps(3);
  EXPECT_EQ(probe(ship).log.size(), 2u);  // nothing while it is off

  zone.getComponent<BoxCollider>()->setEnabled(true);
  steps(1);
  EXPECT_EQ(probe(ship).log.back(), "enter:zone");
  EXPECT_EQ(probe(zone).log.back(), "enter:ship");

  // Deactivating the zone's object: only the ship hears it, the zone's components are inactive.
  zone.setActive(false);
  steps(1);
  EXPECT_EQ(probe(ship).log.back(), "exit:zone");
  EXPECT_EQ(probe(zone).log.back(), "enter:ship");
  zone.setActive(true);
  steps(1);
  EXPECT_EQ(probe(ship).log.back(), "enter:zone");
  EXPECT_EQ(probe(zone).log.back(), "enter:ship");
  EXPECT_EQ(probe(zone).log.size(), 4u);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichLayersMeet) {
  struct Case {
    int shipLayer, zoneLayer;
    bool collide;
  };
  const Case cases[] = {{8, 9, false}, {8, 9, true}, {8, 8, false}, {0, 31, false}, {3, 5, true}};
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE("layers " + std::to_string(k.shipLayer) + "/" + std::to_string(k.zoneLayer));
    auto& world = engine.service<PhysicsWorld>();
    world.setLayersCollide(k.shipLayer, k.zoneLayer, k.collide);
    EXPECT_EQ(world.layersCollide(k.zoneLayer, k.shipLayer), k.collide);
    const float y = 10.0f * static_cast<float>(n++);
    SceneObject& ship = mover("ship", {0, y}, {0, 0});
    ship.setLayer(k.shipLayer);
    SceneObject& zone = box("zone", {0.2f, y}, true);
    zone.setLayer(k.zoneLayer);
    steps(2);
    EXPECT_EQ(probe(ship).log.size(), k.collide ? 1u : 0u);
    // Changing the matrix while they overlap ends or starts the contact on the next step.
    world.setLayersCollide(k.shipLayer, k.zoneLayer, !k.collide);
    steps(2);
    EXPECT_EQ(probe(ship).log, k.collide ? (std::vector<std::string>{"enter:zone", "exit:zone"})
                                         : std::vector<std::string>{"enter:zone"});
    world.setLayersCollide(k.shipLayer, k.zoneLayer, true);
    engine.destroy(ship);
    engine.destroy(zone);
    engine.runFrame(kFrame);
  }
  // Moving an object to another layer is noticed too.
  auto& world = engine.service<PhysicsWorld>();
  world.setLayersCollide(1, 2, false);
  SceneObject& ship = mover("ship", {0, 100}, {0, 0});
  ship.setLayer(1);
  SceneObject& zone = box("zone", {0.2f, 100}, true);
  zone.setLayer(3);
  steps(2);
  ASSERT_EQ(probe(ship).log.size(), 1u);
  zone.setLayer(2);
  steps(2);
  EXPECT_EQ(probe(ship).log, (std::vector<std::string>{"enter:zone", "exit:zone"}));
}

TEST_F(PhysicsTest, ForceActsForOneStepAndMassComesFromTheBody) {
  SceneObject& o = engine.createObject("body");
  auto& rb = o.addComponent<Rigidbody>();
  o.addComponent<BoxCollider>().setSize({4, 4});  // a big shape must not change the mass
  rb.setMass(2);
  rb.addForce({10, 0});
  rb.addForce({0, -4});  // forces before a step add up
  steps(1);
  // a = F / m for one step of 0.02 s, then the force is gone.
  EXPECT_NEAR(rb.velocity().x, 5.0f * 0.02f, 1e-5f);
  EXPECT_NEAR(rb.velocity().y, -2.0f * 0.02f, 1e-5f);
  EXPECT_EQ(rb.pendingForce(), Vec2(0, 0));
  steps(5);
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-5f);

  // A force renewed in every step is a continuous push: v = F/m * t.
  struct Pusher : ComponentOf<Pusher> {
    void onPhysicsStep() override { getComponent<Rigidbody>()->addForce({3, 0}); }
  };
  rb.setVelocity({0, 0});
  o.addComponent<Pusher>();
  const float x0 = o.position().x;
  steps(50);
  EXPECT_NEAR(rb.velocity().x, 1.5f * 1.0f, 1e-3f);
  EXPECT_NEAR(o.position().x - x0, 0.5f * 1.5f * 1.0f, 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityAndIgnoresForces) {
  SceneObject& o = engine.createObject("platform");
  o.setPosition({1, 1, 5});
  auto& rb = o.addComponent<Rigidbody>();
  rb.setBodyType(BodyType::Kinematic);
  o.addComponent<BoxCollider>();
  rb.setVelocity({2, -1});
  rb.setAngularVelocity(90);
  steps(50);
  rb.addForce({1000, 0});
  steps(50);
  EXPECT_NEAR(o.position().x, 1 + 4.0f, 1e-3f);
  EXPECT_NEAR(o.position().y, 1 - 2.0f, 1e-3f);
  EXPECT_EQ(o.position().z, 5.0f);  // depth is the object's own business
  EXPECT_NEAR(o.eulerAngles().z, 180.0f, 1e-2f);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
}

TEST_F(PhysicsTest, SleepingBodyStaysUntilWoken) {
  SceneObject& o = mover("ship", {0, 0}, {3, 0});
  auto& rb = *o.getComponent<Rigidbody>();
  steps(1);
  rb.sleep();
  EXPECT_TRUE(rb.isSleeping());
  const float x = o.position().x;
  steps(10);
  EXPECT_EQ(o.position().x, x);
  rb.wakeUp();
  rb.setVelocity({3, 0});
  steps(10);
  EXPECT_FALSE(rb.isSleeping());
  EXPECT_NEAR(o.position().x - x, 0.6f, 1e-4f);
}

TEST_F(PhysicsTest, BodyKeptAwakeFeelsAColliderMovedOntoIt) {
  // Two still bodies; a trigger box is then moved by code onto each of them.
  SceneObject& dozy = mover("dozy", {0, 0}, {0, 0});
  SceneObject& alert = mover("alert", {10, 0}, {0, 0});
  alert.getComponent<Rigidbody>()->setSleepingAllowed(false);
  SceneObject& a = box("rockA", {0, 5}, true);
  SceneObject& b = box("rockB", {10, 5}, true);
  steps(60);  // longer than it takes a still body to fall asleep
  EXPECT_TRUE(dozy.getComponent<Rigidbody>()->isSleeping());
  EXPECT_FALSE(alert.getComponent<Rigidbody>()->isSleeping());
  a.setPosition({0, 0, 0});
  b.setPosition({10, 0, 0});
  steps(2);
  EXPECT_TRUE(probe(dozy).log.empty()) << "asleep, it misses the rock";
  EXPECT_EQ(probe(alert).log, (std::vector<std::string>{"enter:rockB"}));
}

TEST_F(PhysicsTest, CollisionReportsTheCollidersThatTookPart) {
  // The rock carries two solid colliders far apart; the ship hits only the circle.
  SceneObject& rock = engine.createObject("rock");
  rock.setPosition({2, 0, 0});
  auto& far = rock.addComponent<BoxCollider>();
  far.setOffset({0, 10});
  auto& near = rock.addComponent<CircleCollider>();
  rock.addComponent<Probe>();
  SceneObject& ship = mover("ship", {0, 0}, {5, 0});
  steps(20);
  Probe& sp = probe(ship);
  ASSERT_EQ(sp.log, std::vector<std::string>{"hit:rock"});
  ASSERT_EQ(probe(rock).log, std::vector<std::string>{"hit:ship"});
  const Collision& c = sp.collisions[0];
  EXPECT_EQ(c.collider, &near);
  EXPECT_NE(c.collider, &far);
  EXPECT_EQ(c.ownCollider, ship.getComponent<CircleCollider>());
  EXPECT_EQ(c.otherObject, &rock);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_NEAR(c.relativeVelocity.x, -5.0f, 1e-3f);  // the rock as seen from the ship
  EXPECT_NEAR(c.normal.x, 1.0f, 1e-3f);
  EXPECT_NEAR(c.point.x, 1.5f, 0.05f);  // where the two surfaces meet
  const Collision& r = probe(rock).collisions[0];
  EXPECT_EQ(r.collider, ship.getComponent<CircleCollider>());
  EXPECT_EQ(r.ownCollider, &near);
  EXPECT_EQ(r.rigidbody, ship.getComponent<Rigidbody>());
  EXPECT_NEAR(r.relativeVelocity.x, 5.0f, 1e-3f);
  EXPECT_NEAR(r.normal.x, -1.0f, 1e-3f);
  // The solid contact stopped the ship at the rock.
  EXPECT_LT(ship.position().x, 1.05f);
  EXPECT_NEAR(ship.getComponent<Rigidbody>()->velocity().x, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, HandlersMaySwitchOffMoveOrDestroyDuringDelivery) {
  // The ship has two colliders, both over the coin from the first step: the coin counts once.
  // Holds its speed every step, as a steered ship does.
  struct Cruise : ComponentOf<Cruise> {
    void onPhysicsStep() override { getComponent<Rigidbody>()->setVelocity({10, 0}); }
  };
  SceneObject& ship = mover("ship", {-2, 0}, {10, 0});
  ship.addComponent<BoxCollider>();  // same leading edge as the circle
  ship.addComponent<Cruise>();
  SceneObject& coin = box("coin", {-2, 0}, true);
  SceneObject& coin2 = box("coin2", {0, 3}, true);
  SceneObject& rock = box("rock", {2.5f, 0}, false);
  SceneObject& rock2 = box("rock2", {2.5f, 1.2f}, false);
  int collected = 0;
  probe(ship).onEnter = [&](Collider& other) {
    if (other.object().name() == "coin") {
      ++collected;
      other.object().setActive(false);
      coin2.setPosition({0.3f, 0, 0});  // moved into the ship: found on a later step
    }
    if (other.object().name() == "coin2") engine.destroy(other.object());
  };
  probe(ship).onHit = [&](const Collision& c) {
    c.collider->setEnabled(false);  // the rock lets the ship through from now on
    engine.destroy(rock2);
  };
  // The rock's own probe destroys the ship's box collider while the hit is delivered.
  probe(rock).onHit = [&](const Collision&) {
    if (auto* b = ship.getComponent<BoxCollider>()) engine.destroy(*b);
  };
  steps(40);
  EXPECT_EQ(collected, 1);
  EXPECT_FALSE(coin.activeSelf());
  // The coin was switched off within its own enter: its exit still reaches the ship; coin2 was met and destroyed.
  const auto& log = probe(ship).log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "enter:coin"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "exit:coin"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "enter:coin2"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "hit:rock"), 1);
  EXPECT_EQ(engine.find("coin2"), nullptr);
  EXPECT_EQ(engine.find("rock2"), nullptr);
  EXPECT_EQ(ship.getComponent<BoxCollider>(), nullptr);
  EXPECT_GT(ship.position().x, 3.0f);  // passed through the switched-off rock
}

TEST_F(PhysicsTest, ContactsOfOneStepArriveInTheOrderTheirCollidersRegistered) {
  // Zones 0..3 register in that order; they are moved onto the ship, and off it again, in
  // another order each round, and the ship registers first or last. Whatever Box2D's lists say,
  // the step's contacts arrive by the pair's registration order, the earlier collider hearing first.
  const std::vector<std::vector<int>> moveOrders{{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}};
  for (bool shipFirst : {true, false}) {
    for (const auto& order : moveOrders) {
      SCOPED_TRACE(std::string(shipFirst ? "ship registered first" : "ship registered last") + ", moved in order " +
                   std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]) +
                   std::to_string(order[3]));
      std::vector<std::string> journal;
      SceneObject* ship = shipFirst ? &mover("ship", {0, 0}, {0, 0}, true) : nullptr;
      std::vector<SceneObject*> zones;
      for (int i = 0; i < 4; ++i) zones.push_back(&box("zone" + std::to_string(i), {100.0f + 10.0f * i, 0}, true));
      if (!ship) ship = &mover("ship", {0, 0}, {0, 0}, true);
      for (SceneObject* o : zones) probe(*o).journal = &journal;
      probe(*ship).journal = &journal;
      steps(1);
      for (int i : order) zones[static_cast<size_t>(i)]->setPosition({0.1f * static_cast<float>(i), 0, 0});
      steps(1);
      std::vector<std::string> expected;
      for (int i = 0; i < 4; ++i) {
        const std::string zone = "zone" + std::to_string(i);
        if (shipFirst) {
          expected.insert(expected.end(), {"ship enter:" + zone, zone + " enter:ship"});
        } else {
          expected.insert(expected.end(), {zone + " enter:ship", "ship enter:" + zone});
        }
      }
      EXPECT_EQ(journal, expected);

      journal.clear();
      for (auto it = order.rbegin(); it != order.rend(); ++it)
        zones[static_cast<size_t>(*it)]->setPosition({-100.0f - 10.0f * static_cast<float>(*it), 0, 0});
      steps(1);
      for (std::string& line : expected) line.replace(line.find("enter"), 5, "exit");
      EXPECT_EQ(journal, expected);

      engine.destroy(*ship);
      for (SceneObject* o : zones) engine.destroy(*o);
      engine.runFrame(kFrame);
    }
  }
}

// Layers 2 and 3 meet only each other, as object slots and the area riding with a ship do: a
// group apart, which the world keeps in a Box2D world of its own.
class LayerGroupTest : public PhysicsTest {
 protected:
  static constexpr int kSlot = 2, kArea = 3;
  void setGroupApart() {
    auto& world = engine.service<PhysicsWorld>();
    for (int b = 0; b < 32; ++b) {
      world.setLayersCollide(kSlot, b, false);
      world.setLayersCollide(kArea, b, false);
    }
    world.setLayersCollide(kSlot, kArea, true);
  }
  // A ship whose body has a solid circle and a child "area" with a trigger circle of radius 2 on kArea.
  SceneObject& ship(Vec2 at, Vec2 velocity) {
    SceneObject& s = mover("ship", at, velocity);
    SceneObject& area = engine.createObject("area");
    area.setParent(&s);
    area.setLayer(kArea);
    area.addComponent<CircleCollider>().setRadius(2);
    area.getComponent<CircleCollider>()->setTrigger(true);
    area.addComponent<Probe>();
    return s;
  }
  SceneObject& slot(const std::string& name, Vec2 at) {
    SceneObject& s = box(name, at, true);
    s.setLayer(kSlot);
    return s;
  }
};

TEST_F(LayerGroupTest, TriggersOfAGroupApartMeetExactlyWhenTheyWouldInOneWorld) {
  // The same flight twice: once with the group apart, once joined to layer 0 through layer 9,
  // which only a far-away collider stands on (so it changes no contact, only the grouping).
  std::vector<std::string> journals[2];
  for (int joined = 0; joined < 2; ++joined) {
    SCOPED_TRACE(joined ? "one group" : "a group apart");
    setGroupApart();
    auto& world = engine.service<PhysicsWorld>();
    world.setLayersCollide(9, kArea, joined == 1);
    world.setLayersCollide(9, 0, joined == 1);
    SceneObject& far = box("far", {0, 500}, true);
    far.setLayer(9);
    SceneObject& s = ship({-6, 0.5f}, {8, 0});
    SceneObject& zone = box("zone", {0, 0}, true);  // layer 0: meets the ship's body only
    std::vector<SceneObject*> slots;
    for (int i = 0; i < 5; ++i) slots.push_back(&slot("slot" + std::to_string(i), {2.0f * i - 4, 3.0f * (i % 2)}));
    SceneObject& area = *engine.find("area");
    for (SceneObject* o : std::vector<SceneObject*>{&s, &zone, &area}) probe(*o).journal = &journals[joined];
    for (SceneObject* o : slots) probe(*o).journal = &journals[joined];
    for (int i = 0; i < 100; ++i) {
      steps(1);
      journals[joined].push_back("-");
    }
    for (SceneObject* o : slots) engine.destroy(*o);
    for (SceneObject* o : {&s, &zone, &far}) engine.destroy(*o);
    engine.runFrame(kFrame);
  }
  EXPECT_EQ(journals[0], journals[1]);
  const auto& j = journals[0];
  EXPECT_EQ(std::count(j.begin(), j.end(), "area enter:slot4"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "slot4 exit:area"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "ship enter:zone"), 1);
  EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& l) { return l.find("ship enter:slot") == 0; }), 0);
}

TEST_F(LayerGroupTest, ChangingTheMatrixAtRunTimeRegroupsAndKeepsMeeting) {
  // Every layer meets every layer at first: one world. Then the group goes apart while the area
  // stands in a slot and the ship in a zone: the area's meeting with the zone ends as before, the
  // slot is still met, and left when the ship flies off.
  SceneObject& s = ship({0, 0}, {0, 0});
  SceneObject& area = *engine.find("area");
  SceneObject& inSlot = slot("slot", {0.5f, 0});
  SceneObject& zone = box("zone", {-0.5f, 0}, true);
  steps(1);
  ASSERT_EQ(probe(area).log, (std::vector<std::string>{"enter:slot", "enter:zone"}));
  setGroupApart();
  steps(2);
  EXPECT_EQ(probe(area).log.back(), "enter:slot");
  EXPECT_EQ(std::count(probe(area).log.begin(), probe(area).log.end(), "exit:zone"), 1);
  // The ship's own body leaves the slot's layer as the matrix says and keeps the zone.
  EXPECT_EQ(probe(s).log, (std::vector<std::string>{"enter:slot", "enter:zone", "exit:slot"}));
  s.getComponent<Rigidbody>()->setVelocity({20, 0});
  steps(10);  // at x = 4: the area (radius 2) has left the slot
  EXPECT_EQ(probe(inSlot).log.back(), "exit:area");
  EXPECT_EQ(probe(zone).log.back(), "exit:ship");
  // Joined again: the area meets the zone once more when it comes back.
  engine.service<PhysicsWorld>().setLayersCollide(kArea, 0, true);
  s.getComponent<Rigidbody>()->setVelocity({0, 0});
  s.setPosition({0, 0, 0});
  steps(2);
  EXPECT_EQ(probe(zone).log.back(), "enter:area");
  EXPECT_EQ(probe(inSlot).log.back(), "enter:area");
}

TEST_F(LayerGroupTest, BodyRemovedUnderItsProxyEndsTheGroupsContacts) {
  setGroupApart();
  SceneObject& s = ship({0, 0}, {0, 0});
  SceneObject& inSlot = slot("slot", {1, 0});
  steps(1);
  ASSERT_EQ(probe(inSlot).log, std::vector<std::string>{"enter:area"});
  // Without its body the area stands on a static body of its own, which meets no static slot.
  engine.destroy(*s.getComponent<Rigidbody>());
  steps(2);
  EXPECT_EQ(probe(inSlot).log, (std::vector<std::string>{"enter:area", "exit:area"}));
  // A new body carries it into the slot again; then the whole ship goes.
  s.addComponent<Rigidbody>();
  steps(1);
  EXPECT_EQ(probe(inSlot).log.back(), "enter:area");
  engine.destroy(s);
  steps(2);
  EXPECT_EQ(probe(inSlot).log.back(), "enter:area");  // a destroyed collider ends its contacts silently
  EXPECT_EQ(engine.find("area"), nullptr);
}

TEST_F(LayerGroupTest, SolidShapeOnABodySendsItsGroupBackToTheMainWorld) {
  // Two solid balls on the group's layers must push each other, which only the main world does.
  setGroupApart();
  SceneObject& slotTrigger = slot("slot", {0, 5});
  steps(1);
  SceneObject& ball = mover("ball", {-3, 0}, {5, 0});
  ball.setLayer(kArea);
  SceneObject& wall = box("wall", {0, 0}, false);
  wall.setLayer(kSlot);
  SceneObject& ball2 = mover("ball2", {0, 5}, {0, 0});  // sits in the slot (a trigger)
  ball2.setLayer(kArea);
  steps(40);
  EXPECT_EQ(probe(ball).log, std::vector<std::string>{"hit:wall"});
  EXPECT_LT(ball.position().x, -0.9f);  // stopped at the wall
  EXPECT_EQ(probe(slotTrigger).log, std::vector<std::string>{"enter:ball2"});
}

TEST_F(PhysicsTest, DestroyedColliderEndsItsContactsSilently) {
  SceneObject& ship = mover("ship", {0, 0}, {0, 0});
  // Once gone a collider cannot be handed to the other side, so its leave is never delivered,
  // whether or not a physics step falls between the destroy call and the end of the frame.
  for (double frame : {0.0, 0.02}) {
    SCOPED_TRACE(frame > 0 ? "a step before the frame ends" : "no step before the frame ends");
    SceneObject& zone = box("zone", {0, 0}, true);
    int zoneExits = 0;
    probe(zone).onExit = [&](Collider&) { ++zoneExits; };
    steps(1);
    ASSERT_EQ(probe(ship).log.back(), "enter:zone");
    engine.destroy(zone);
    engine.runFrame(frame);
    ASSERT_EQ(engine.find("zone"), nullptr);
    steps(2);
    EXPECT_EQ(probe(ship).log.back(), "enter:zone");
    EXPECT_EQ(zoneExits, 0);
  }
  // The destroying side itself is safe too.
  engine.destroy(ship);
  engine.runFrame(kFrame);
  steps(1);
}

TEST_F(PhysicsTest, TransformsAndBodiesStayInStep) {
  // A body moved by code is teleported; a child collider moves with the parent's body.
  SceneObject& ship = engine.createObject("ship");
  auto& rb = ship.addComponent<Rigidbody>();
  SceneObject& wing = engine.createObject("wing", &ship);
  wing.setLocalPosition({0, 2, 0});
  auto& wingCol = wing.addComponent<CircleCollider>();
  wingCol.setTrigger(true);
  wing.addComponent<Probe>();
  steps(1);
  EXPECT_EQ(wingCol.attachedRigidbody(), &rb);
  ship.setPosition({10, 0, 0});
  ship.setEulerAngles({0, 0, 90});
  steps(1);
  EXPECT_NEAR(rb.position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(rb.rotation(), 90.0f, 1e-3f);
  // Turned by 90 degrees the wing sits at (8, 0): a zone there is met through the ship's body.
  SceneObject& zone = box("zone", {8, 0}, true);
  steps(1);
  EXPECT_EQ(probe(wing).log, std::vector<std::string>{"enter:zone"});

  // A body-less collider follows its object; scaling reshapes without a false leave and enter.
  zone.setPosition({30, 0, 0});
  steps(1);
  EXPECT_EQ(probe(wing).log.back(), "exit:zone");
  zone.setPosition({8, 0, 0});
  steps(1);
  ASSERT_EQ(probe(wing).log.back(), "enter:zone");
  const size_t before = probe(wing).log.size();
  for (float s : {2.0f, 4.0f, 3.0f}) {
    zone.setLocalScale({s, s, 1});
    steps(1);
  }
  EXPECT_EQ(probe(wing).log.size(), before);
  zone.setLocalScale({0, 0, 1});  // shrunk to nothing: a sliver is kept, still inside the wing
  steps(1);
  EXPECT_EQ(probe(wing).log.size(), before);
  zone.getComponent<BoxCollider>()->setOffset({10, 0});
  zone.setLocalScale({1, 1, 1});
  steps(1);
  EXPECT_EQ(probe(wing).log.back(), "exit:zone");

  // Switching the Rigidbody off leaves the wing with a static body of its own that follows the wing.
  rb.setEnabled(false);
  steps(1);
  EXPECT_EQ(wingCol.attachedRigidbody(), nullptr);
  EXPECT_TRUE(wingCol.simulated());
  rb.setEnabled(true);
  steps(1);
  EXPECT_EQ(wingCol.attachedRigidbody(), &rb);
}

TEST_F(PhysicsTest, StandingColliderIsReshapedWhenAParentMovesOrASettingChanges) {
  // A still body at the origin and body-less triggers that stood still for a step before each change.
  SceneObject& ship = mover("ship", {0, 0}, {0, 0});
  ship.getComponent<Rigidbody>()->setSleepingAllowed(false);
  SceneObject& row = engine.createObject("row");
  row.setPosition({20, 0, 0});
  SceneObject& coin = engine.createObject("coin", &row);
  coin.addComponent<CircleCollider>().setTrigger(true);
  SceneObject& rock = box("rock", {0, 5}, true);
  steps(2);
  ASSERT_TRUE(probe(ship).log.empty());

  row.setPosition({0, 0, 0});  // the coin's parent moves it onto the ship
  steps(1);
  EXPECT_EQ(probe(ship).log, std::vector<std::string>{"enter:coin"});
  row.setLocalScale({0.1f, 0.1f, 1});  // the parent's scale shrinks the coin and what it stands off by
  coin.setLocalPosition({30, 0, 0});   // 3 units off, 0.05 across
  steps(1);
  EXPECT_EQ(probe(ship).log.back(), "exit:coin");
  coin.getComponent<CircleCollider>()->setRadius(40);  // 4 units: reaches the ship again
  steps(1);
  EXPECT_EQ(probe(ship).log.back(), "enter:coin");

  rock.getComponent<BoxCollider>()->setSize({1, 9});  // reaches down to the ship
  steps(1);
  EXPECT_EQ(probe(ship).log.back(), "enter:rock");
  rock.getComponent<BoxCollider>()->setOffset({5, 0});
  steps(1);
  EXPECT_EQ(probe(ship).log.back(), "exit:rock");
}

TEST_F(PhysicsTest, StandingColliderMovedWhileTouchingKeepsItsContactAndMeetsAgainOnceMoved) {
  // Standing colliders share one static body; one that moves gets a body of its own, and must
  // neither drop its contacts on the way nor lose the ability to meet.
  SceneObject& ship = mover("ship", {0, 0}, {0, 0});
  ship.getComponent<Rigidbody>()->setSleepingAllowed(false);
  SceneObject& zone = box("zone", {0.2f, 0}, true);
  SceneObject& other = box("other", {0, 3}, true);
  steps(1);
  ASSERT_EQ(probe(ship).log, std::vector<std::string>{"enter:zone"});
  zone.setPosition({0.3f, 0.1f, 0});  // nudged, still overlapping
  steps(2);
  EXPECT_EQ(probe(ship).log, std::vector<std::string>{"enter:zone"});
  zone.setPosition({5, 0, 0});
  steps(1);
  EXPECT_EQ(probe(ship).log, (std::vector<std::string>{"enter:zone", "exit:zone"}));
  zone.setPosition({0, 0, 0});
  steps(1);
  other.setPosition({0, 0.4f, 0});  // moved while touching nothing
  steps(1);
  EXPECT_EQ(probe(ship).log, (std::vector<std::string>{"enter:zone", "exit:zone", "enter:zone", "enter:other"}));
  EXPECT_EQ(probe(zone).log, (std::vector<std::string>{"enter:ship", "exit:ship", "enter:ship"}));
}

TEST_F(PhysicsTest, ColliderBoundsFollowOffsetScaleAndRotation) {
  struct Case {
    const char* name;
    std::function<Collider&(SceneObject&)> make;
    Vec3 position, euler, scale;
    Aabb expected;
  };
  const Case cases[] = {
      {"box", [](SceneObject& o) -> Collider& {
         auto& c = o.addComponent<BoxCollider>();
         c.setSize({2, 1});
         c.setOffset({1, 0});
         return c;
       },
       {0, 0, 0}, {0, 0, 0}, {2, 1, 1}, {{0, -0.5f}, {4, 0.5f}}},
      {"box turned", [](SceneObject& o) -> Collider& {
         o.addComponent<BoxCollider>().setSize({2, 1});
         return *o.getComponent<BoxCollider>();
       },
       {5, 5, 0}, {0, 0, 90}, {1, 1, 1}, {{4.5f, 4}, {5.5f, 6}}},
      {"circle takes the larger scale", [](SceneObject& o) -> Collider& {
         auto& c = o.addComponent<CircleCollider>();
         c.setRadius(1);
         return c;
       },
       {0, 0, 0}, {0, 0, 0}, {1, 3, 1}, {{-3, -3}, {3, 3}}},
      {"vertical capsule", [](SceneObject& o) -> Collider& {
         auto& c = o.addComponent<CapsuleCollider>();
         c.setSize({1, 3});
         return c;
       },
       {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {{-0.5f, -0.5f}, {0.5f, 2.5f}}},
      {"horizontal capsule scaled", [](SceneObject& o) -> Collider& {
         auto& c = o.addComponent<CapsuleCollider>();
         c.setSize({2, 1});
         c.setDirection(CapsuleDirection::Horizontal);
         return c;
       },
       {0, 0, 0}, {0, 0, 0}, {2, 2, 1}, {{-2, -1}, {2, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SceneObject& o = engine.createObject(k.name);
    o.setPosition(k.position);
    o.setEulerAngles(k.euler);
    o.setLocalScale(k.scale);
    const Aabb b = k.make(o).bounds();
    EXPECT_NEAR(b.min.x, k.expected.min.x, 1e-4f);
    EXPECT_NEAR(b.min.y, k.expected.min.y, 1e-4f);
    EXPECT_NEAR(b.max.x, k.expected.max.x, 1e-4f);
    EXPECT_NEAR(b.max.y, k.expected.max.y, 1e-4f);
  }
}

TEST_F(PhysicsTest, CapsuleMeetsLikeOneColliderAndOverlapPointHonoursRoundEnds) {
  SceneObject& rocket = engine.createObject("rocket");
  rocket.addComponent<Rigidbody>();
  auto& cap = rocket.addComponent<CapsuleCollider>();
  cap.setSize({1, 3});
  cap.setTrigger(true);
  rocket.addComponent<Probe>();
  box("zone", {0, 0}, true).setLocalScale({4, 4, 1});  // covers all three pieces of the capsule
  steps(2);
  EXPECT_EQ(probe(rocket).log, std::vector<std::string>{"enter:zone"});
  EXPECT_TRUE(cap.overlapPoint({0, 1.4f}));
  EXPECT_FALSE(cap.overlapPoint({0.45f, 1.45f}));  // inside the bounds, outside the round end
  EXPECT_EQ(engine.service<PhysicsWorld>().overlapPoint({0, 1.9f}), engine.find("zone")->getComponent<BoxCollider>());
  cap.setEnabled(false);
  steps(1);
  EXPECT_EQ(probe(rocket).log, (std::vector<std::string>{"enter:zone", "exit:zone"}));
}

TEST_F(PhysicsTest, CopiedObjectsGetTheirOwnBodiesAndColliders) {
  SceneObject& ship = mover("ship", {0, 0}, {1, 0});
  ship.getComponent<Rigidbody>()->setMass(3);
  SceneObject& copy = engine.instantiate(ship);
  copy.setPosition({0, 5, 0});
  steps(10);
  EXPECT_NEAR(copy.position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(copy.position().x, 0.2f, 1e-3f);
  EXPECT_EQ(copy.getComponent<Rigidbody>()->mass(), 3.0f);
  EXPECT_EQ(copy.getComponent<CircleCollider>()->attachedRigidbody(), copy.getComponent<Rigidbody>());
}

}  // namespace

// Standing colliders are synced only when something that shapes them changed: each change that
// reaches a zone after its first step (through its parent, its layer, its destruction, a body
// added above it) must still decide whether a ship flying through it enters.
TEST_F(PhysicsTest, StandingColliderFollowsChangesThatReachItAfterItsFirstStep) {
  struct Case {
    const char* name;
    float holderY;  // the zone stands 0.25 below its holder: in the ship's path at 0.25
    std::function<void(SceneObject& holder, SceneObject& zone)> change;
    bool enters;
  };
  const Case cases[] = {
      {"parent moved into the path", 3, [](SceneObject& holder, SceneObject&) { holder.setPosition({0, 0.25f, 0}); },
       true},
      {"parent scaled to reach the path", 3, [](SceneObject& holder, SceneObject&) { holder.setLocalScale({1, 12, 1}); },
       true},
      {"layer that does not meet the ship", 0.25f, [](SceneObject&, SceneObject& zone) { zone.setLayer(5); }, false},
      {"zone destroyed", 0.25f, [this](SceneObject&, SceneObject& zone) { engine.destroy(zone); }, false},
      {"kinematic body added above it, then moved", 3,
       [](SceneObject& holder, SceneObject&) {
         holder.addComponent<Rigidbody>().setBodyType(BodyType::Kinematic);
         holder.setPosition({0, 0.25f, 0});
       },
       true},
  };
  engine.service<PhysicsWorld>().setLayersCollide(0, 5, false);
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string suffix = std::to_string(n++);
    SceneObject& holder = engine.createObject("holder" + suffix);
    holder.setPosition({0, k.holderY, 0});
    SceneObject& zone = engine.createObject("zone" + suffix, &holder);
    zone.setLocalPosition({0, -0.25f, 0});
    zone.addComponent<BoxCollider>().setTrigger(true);
    SceneObject& ship = mover("ship" + suffix, {-3, 0}, {10, 0});
    steps(1);
    k.change(holder, zone);
    steps(30);  // the ship flies from x = -3 to 2, through where the zone may stand now
    const auto& log = probe(ship).log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter:zone" + suffix), k.enters ? 1 : 0);
    engine.destroy(ship);
    engine.destroy(holder);
    engine.runFrame(kFrame);
  }
}
