// Component life cycle: hook order at scene load, activation, destruction and weak references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;

namespace {

// Puts an engine through small scenes and compares the hooks that components receive, noted as
// "object:hook" strings, with the exact order expected. The recording components and the
// scene-loaded callback all append to this one global list, which is why it is not a member of the
// fixture. It outlives each test, so SetUp empties it, and some tests clear it again after a first
// frame to drop the start-up hooks. Other tests use the same engine to check references, time
// scale and copying.
std::vector<std::string> gEvents;

// Records every hook it receives, tagged with its object's name.
class LifecycleRecorder : public ComponentOf<LifecycleRecorder> {
 public:
  void onCreated() override { note("created"); }
  void onEnabled() override { note("enabled"); }
  void onFirstActive() override { note("first"); }
  // Off unless a test asks for it, since every frame would otherwise add an entry to lists that
  // are compared whole.
  void onFrame() override { if (recordFrames) note("frame"); }
  // Counted instead of noted, so steps never appear in the exact event lists.
  void onPhysicsStep() override { ++physicsSteps; }
  void onDisabled() override { note("disabled"); }
  void onDestroyed() override { note("destroyed"); }
  bool recordFrames = false;
  int physicsSteps = 0;

 private:
  void note(const char* what) { gEvents.push_back(object().name() + ":" + what); }
};

// A registry may hold references to types it only forward-declares.
class Declared;
struct HoldsDeclared {
  Ref<Declared> target;
};

// Has to stay below HoldsDeclared: if it were defined first, the Ref there would name a complete
// type and the test would no longer cover a forward declaration.
class Declared : public ComponentOf<Declared> {};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents.clear(); }
  Engine engine;
};

TEST_F(LifecycleTest, LoadedSceneCreatesEverythingBeforeAnyFirstActive) {
  engine.registerScene("Level", [](Engine& e) {
    auto& root = e.createObject("root");
    root.addComponent<LifecycleRecorder>();
    auto& child = e.createObject("child", &root);
    // Just the child records frames, which gives a single frame entry at the very end, after the
    // first-active hooks of all three objects.
    child.addComponent<LifecycleRecorder>().recordFrames = true;
    e.createObject("other").addComponent<LifecycleRecorder>();
    // Nothing runs while the scene is being built.
    EXPECT_TRUE(gEvents.empty());
  });
  engine.onSceneLoaded([](const std::string& name) { gEvents.push_back("loaded:" + name); });
  ASSERT_TRUE(engine.startWithScene("Level"));
  engine.runFrame(kFrame);
  // Created and enabled come as a pair for each object, in the order of creation. The loaded
  // callback follows, and then first-active runs for all of them.
  const std::vector<std::string> expected = {
      "root:created",  "root:enabled", "child:created", "child:enabled", "other:created",
      "other:enabled", "loaded:Level", "root:first",    "child:first",   "other:first",
      "child:frame"};
  EXPECT_EQ(gEvents, expected);
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  auto& obj = engine.createObject("late");
  obj.setActive(false);
  // The object is already inactive when it gets the component, so created and enabled wait for
  // setActive(true).
  obj.addComponent<LifecycleRecorder>();
  engine.runFrame(kFrame);
  EXPECT_TRUE(gEvents.empty());
  obj.setActive(true);
  engine.runFrame(kFrame);
  obj.setActive(false);
  // Switching off and on again adds just disabled and enabled, as created and first come once. No
  // frame follows, so both hooks must run inside setActive.
  obj.setActive(true);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"late:created", "late:enabled", "late:first", "late:disabled",
                                               "late:enabled"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndStopsTheirFrames) {
  auto& parent = engine.createObject("parent");
  auto& child = engine.createObject("child", &parent);
  auto& rec = child.addComponent<LifecycleRecorder>();
  engine.runFrame(kFrame);
  gEvents.clear();
  // Recording is on before the parent goes off, so a missing "child:frame" means the frame hook
  // was not called, not that it went unrecorded.
  rec.recordFrames = true;
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag stays set; it is inactive just through its parent.
  EXPECT_TRUE(child.activeSelf());
  engine.runFrame(kFrame);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"child:disabled"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndEmptiesReferences) {
  auto& obj = engine.createObject("doomed");
  auto& child = engine.createObject("kid", &obj);
  Ref<SceneObject> objRef(obj), childRef(child);
  // The recorder sits on the child alone, so the "kid" entries below prove that destroying the
  // parent takes its children along, disabled first and then destroyed.
  Ref<LifecycleRecorder> recRef(child.addComponent<LifecycleRecorder>());
  engine.runFrame(kFrame);
  gEvents.clear();

  engine.destroy(obj);
  EXPECT_TRUE(objRef) << "still there until the frame ends";
  engine.runFrame(kFrame);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(recRef.get(), nullptr);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"kid:disabled", "kid:destroyed"}));
  EXPECT_EQ(engine.find("doomed"), nullptr);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
  auto& obj = engine.createObject("host");
  auto& rec = obj.addComponent<LifecycleRecorder>();
  Ref<LifecycleRecorder> ref(rec);
  engine.runFrame(kFrame);
  engine.destroy(rec);
  // Asked before the frame runs: lookup stops finding the component as soon as it is marked, while
  // the reference and the component list are checked after the frame.
  EXPECT_EQ(obj.getComponent<LifecycleRecorder>(), nullptr) << "a component on its way out is not found";
  engine.runFrame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(obj.components().empty());
}

// Each overrides one repeating hook; the engine calls a component only for the hooks it overrides.
class FrameOnly : public ComponentOf<FrameOnly> {
 public:
  void onFrame() override { gEvents.push_back(object().name() + ":frame"); }
};
class StepOnly : public ComponentOf<StepOnly> {
 public:
  void onPhysicsStep() override { gEvents.push_back(object().name() + ":step"); }
};
// Derived without a ComponentOf of its own: its added hook must still be called.
class FrameAndStep : public FrameOnly {
 public:
  // The inherited ComponentOf names FrameOnly, which has no step hook. Working out the overrides
  // from that type alone would miss this one.
  void onPhysicsStep() override { gEvents.push_back(object().name() + ":step"); }
};

TEST_F(LifecycleTest, RepeatingHooksReachEveryOverrideInTheOrderComponentsWereAdded) {
  engine.createObject("a").addComponent<FrameOnly>();
  engine.createObject("b").addComponent<StepOnly>();
  engine.createObject("c").addComponent<FrameAndStep>();
  auto& d = engine.createObject("d");
  d.addComponent<StepOnly>();
  d.addComponent<FrameOnly>();
  // A frame exactly as long as the fixed step makes one step due, so each step hook is logged
  // once.
  engine.runFrame(engine.time().fixedDeltaTime());  // one physics step, then the frame
  // All steps come before all frames, even for d, which holds one component of each kind. Within
  // each group the order is that of adding.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"b:step", "c:step", "d:step", "a:frame", "c:frame", "d:frame"}));
}

TEST_F(LifecycleTest, ReferenceToAReusedSlotStaysEmpty) {
  Ref<SceneObject> old;
  {
    auto& a = engine.createObject("a");
    // Kept in the outer variable so that it outlasts the object it points to.
    old = Ref<SceneObject>(a);
    engine.destroy(a);
    // Destruction takes effect at the end of a frame; without this run the object would still
    // exist and the reference would still be set.
    engine.runFrame(kFrame);
  }
  // New objects may take the freed slot; the old reference must not see them.
  for (int i = 0; i < 8; ++i) engine.createObject("b" + std::to_string(i));
  EXPECT_FALSE(old);
}

TEST_F(LifecycleTest, ReferenceDeclaredBeforeItsTargetTypeWorksOnceTheTypeIsComplete) {
  HoldsDeclared holder;
  auto& c = engine.createObject("declared").addComponent<Declared>();
  holder.target = &c;
  EXPECT_EQ(holder.target.get(), &c);
}

TEST_F(LifecycleTest, NoPhysicsStepsWhileTimeScaleIsZero) {
  auto& rec = engine.createObject("body").addComponent<LifecycleRecorder>();
  engine.runFor(1.0);
  EXPECT_EQ(rec.physicsSteps, 50) << "0.02 s steps for one second";
  engine.time().setTimeScale(0);
  // runFor still returns at time scale zero, so it counts unscaled seconds.
  engine.runFor(1.0);
  EXPECT_EQ(rec.physicsSteps, 50);
  engine.time().setTimeScale(0.5f);
  engine.runFor(1.0);
  // At half speed one second gives 0.5 s of game time, which is 25 steps of 0.02 s: 50 + 25 = 75.
  EXPECT_EQ(rec.physicsSteps, 75);
}

TEST_F(LifecycleTest, FirstActiveRunsBeforeTheFirstPhysicsStep) {
  struct NeedsStart : ComponentOf<NeedsStart> {
    bool started = false;
    bool steppedBeforeStart = false;
    void onFirstActive() override { started = true; }
    // The |= keeps an early step on record; a plain assignment would be overwritten by the next
    // step, when started is already true.
    void onPhysicsStep() override { steppedBeforeStart |= !started; }
  };
  auto& c = engine.createObject("rocket").addComponent<NeedsStart>();
  engine.runFor(0.5);
  EXPECT_TRUE(c.started);
  EXPECT_FALSE(c.steppedBeforeStart);
}

TEST_F(LifecycleTest, InstantiateCopiesHierarchyAndPointsInnerReferencesAtTheCopy) {
  struct Link : ComponentOf<Link> {
    Ref<SceneObject> target;
    // Redirects its reference by hand, without a field list; apply changes targets inside the
    // copied hierarchy and leaves others as they are.
    void remapRefs(const RefRemap& remap) override { remap.apply(target); }
  };
  auto& src = engine.createObject("ship");
  src.setLocalPosition({1, 2, 3});
  auto& part = engine.createObject("tank", &src);
  // Switched off before copying, so the test can see that a part's own active flag is copied as
  // well.
  part.setActive(false);
  src.addComponent<Link>().target = Ref<SceneObject>(part);
  auto& outsider = engine.createObject("outsider");
  part.addComponent<Link>().target = Ref<SceneObject>(outsider);

  SceneObject& copy = engine.instantiate(src);
  EXPECT_EQ(copy.name(), "ship(Clone)");
  EXPECT_EQ(copy.localPosition(), (Vec3{1, 2, 3}));
  ASSERT_EQ(copy.childCount(), 1);
  EXPECT_FALSE(copy.child(0)->activeSelf());
  EXPECT_EQ(copy.getComponent<Link>()->target.get(), copy.child(0)) << "inside the copy: remapped";
  EXPECT_EQ(copy.child(0)->getComponent<Link>()->target.get(), &outsider) << "outside: kept";
  // The copy must have a Link of its own; with a shared one, remapping would also have changed the
  // original's target.
  EXPECT_NE(copy.getComponent<Link>(), src.getComponent<Link>());
}

}  // namespace
