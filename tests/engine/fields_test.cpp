// Fields listed once: the list remaps a copy's references and shows them to inspections;
// Fresh members start anew in a copy while the settings are copied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/fields.h"
#include "engine/fresh.h"

using namespace engine;

namespace {

// Copies and inspects one component to check that a single field list serves both jobs and that
// Fresh members restart in a copy. Two tests go through engine.instantiate, which uses listFields
// to redirect references; the third passes listFields a visitor of its own. Plain settings such as
// speed are copied without being listed, but a new Ref member must be listed if it is to follow
// the copy.
struct Wired : ComponentOf<Wired> {
  float speed = 0;                  // a setting: copied
  Ref<SceneObject> part;            // required
  Ref<SceneObject> spare;           // optional
  std::vector<Ref<SceneObject>> pool;
  Fresh<bool> held;                 // run-time state: a copy starts without it
  Fresh<float> ramp;
  Fresh<Ref<SceneObject>> touched;
  Fresh<Routine> routine;
  Fresh<std::vector<int>> seen;

  void listFields(Fields& f) override {
    f.ref("part", part, Wiring::Required).ref("spare", spare).refs("pool", pool, Wiring::Required);
  }
};

Routine forever() {
  // Never finishes, so done() stays false on the original and tells it apart from the copy's empty
  // routine.
  for (;;) co_await NextFrame{};
}

class FieldsTest : public testing::Test {
 protected:
  Engine engine;
};

TEST_F(FieldsTest, TheFieldListRemapsReferencesIntoTheCopyAndKeepsTheOthers) {
  auto& ship = engine.createObject("ship");
  auto& tank = engine.createObject("tank", &ship);
  auto& outsider = engine.createObject("outsider");
  auto& wired = ship.addComponent<Wired>();
  wired.part = &tank;
  wired.spare = &outsider;
  // One target inside the ship and one outside it show that a list is remapped element by element.
  wired.pool = {Ref<SceneObject>(tank), Ref<SceneObject>(outsider)};

  SceneObject& copy = engine.instantiate(ship);
  const Wired& c = *copy.getComponent<Wired>();
  EXPECT_EQ(c.part.get(), copy.child(0)) << "inside the copy: remapped";
  EXPECT_EQ(c.spare.get(), &outsider) << "outside: kept";
  ASSERT_EQ(c.pool.size(), 2u);
  EXPECT_EQ(c.pool[0].get(), copy.child(0));
  EXPECT_EQ(c.pool[1].get(), &outsider);
}

TEST_F(FieldsTest, ACopyTakesTheSettingsAndStartsItsRunTimeStateAfresh) {
  auto& ship = engine.createObject("ship");
  auto& wired = ship.addComponent<Wired>();
  wired.speed = 9;
  wired.held = true;
  wired.ramp += 2.5f;
  wired.touched = &ship;
  wired.routine = forever();
  wired.seen.push_back(4);
  bool a = false;
  wired.held = a;  // assigning keeps working both ways
  wired.held = true;
  Fresh<bool> other;
  // Assignment between two Fresh values carries the true over, unlike the instantiated copy below,
  // whose held is false.
  other = wired.held;
  EXPECT_TRUE(other);

  const Wired& c = *engine.instantiate(ship).getComponent<Wired>();
  EXPECT_EQ(c.speed, 9);
  EXPECT_FALSE(c.held);
  EXPECT_EQ(c.ramp, 0);
  EXPECT_FALSE(c.touched);
  EXPECT_TRUE(c.routine.done()) << "no routine is shared with the original";
  EXPECT_TRUE(c.seen.empty());
  // Making the copy must leave the original alone: 0 + 2.5 is still 2.5.
  EXPECT_EQ(wired.ramp, 2.5f);
  EXPECT_FALSE(wired.routine.done());
}

TEST_F(FieldsTest, AnInspectionSeesEachFieldWithItsWiringAndTarget) {
  auto& ship = engine.createObject("ship");
  auto& wired = ship.addComponent<Wired>();
  wired.spare = &ship;
  std::vector<std::string> seen;
  Fields inspect([&](const FieldInfo& f) {
    // An unset part gives "part required 0", spare set to the ship gives "spare optional 1 ship",
    // and the empty pool gives 0 with the list mark.
    seen.push_back(std::string(f.name) + (f.wiring == Wiring::Required ? " required " : " optional ") +
                   std::to_string(f.count) + (f.list ? " list" : "") + (f.target == &ship ? " ship" : ""));
  });
  wired.listFields(inspect);
  EXPECT_EQ(seen, (std::vector<std::string>{"part required 0", "spare optional 1 ship", "pool required 0 list"}));
}

}  // namespace
