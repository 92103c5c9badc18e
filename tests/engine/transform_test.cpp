// Transforms in the plane: parents turn, scale and move their children.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

// Compares component by component with an absolute margin of 1e-4, because turning through sine
// and cosine leaves small float remainders where the exact answer is 0.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Transform, ChildFollowsTurnedAndScaledParent) {
  Engine engine;
  auto& parent = engine.createObject("parent");
  parent.setPosition({10, 0, 5});
  parent.setLocalEulerAngles({0, 0, 90});
  parent.setLocalScale({2, 2, 1});
  auto& child = engine.createObject("child", &parent);
  child.setLocalPosition({1, 0, 0});
  child.setLocalEulerAngles({0, 0, 30});
  // The child's local (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and
  // moved by the parent's (10, 0, 5), which gives (10, 2, 5).
  expectNear(child.position(), {10, 2, 5});
  EXPECT_FLOAT_EQ(child.eulerAngles().z, 120);
  // The turns add up to 90 + 30 = 120 degrees, and up is the y axis turned by that much, (-sin
  // 120, cos 120). The parent's scale of 2 must not lengthen it.
  expectNear(child.up(), {-0.8660254f, -0.5f, 0});
  expectNear(parent.inverseTransformPoint(child.position()), {1, 0, 0});
  // A world position has to be taken back through the parent: the offset (-10, 0, -5), turned back
  // by 90 degrees and divided by the scale, is the local (0, 5, -5).
  child.setPosition({0, 0, 0});
  expectNear(child.position(), {0, 0, 0});
}

TEST(Transform, ReparentingKeepsOrResetsWorldPlacement) {
  Engine engine;
  auto& rocket = engine.createObject("rocket");
  rocket.setPosition({5, 5, 0});
  rocket.setLocalEulerAngles({0, 0, 45});
  auto& ship = engine.createObject("ship");
  ship.setPosition({1, 2, 0});
  // With true the world placement stays, so the local values must absorb the rocket's offset and
  // its 45 degrees.
  ship.setParent(&rocket, true);
  expectNear(ship.position(), {1, 2, 0});
  EXPECT_NEAR(ship.eulerAngles().z, 0, 1e-4);
  ship.setParent(nullptr, true);
  // With false the local values stay instead. The ship left the rocket with local (1, 2, 0), so it
  // now lands at about (4.29, 7.12, 0) in the world.
  ship.setParent(&rocket, false);
  expectNear(ship.position(), rocket.transformPoint(ship.localPosition()));
  EXPECT_EQ(rocket.child(0), &ship);
  EXPECT_EQ(rocket.child(1), nullptr);
  EXPECT_EQ(rocket.child(-1), nullptr);
}

// The same local values and chain of parents as `leaf`'s, in objects never read before.
SceneObject& freshChain(Engine& engine, const SceneObject& leaf) {
  std::vector<const SceneObject*> chain;
  // Inserting at the front turns the walk from leaf to root into a list from root to leaf, the
  // order in which the copies need their parents.
  for (const SceneObject* o = &leaf; o; o = o->parent()) chain.insert(chain.begin(), o);
  SceneObject* parent = nullptr;
  for (const SceneObject* o : chain) {
    SceneObject& copy = engine.createObject("fresh", parent);
    copy.setLocalPosition(o->localPosition());
    copy.setLocalEulerAngles(o->localEulerAngles());
    copy.setLocalScale(o->localScale());
    parent = &copy;
  }
  // Never null here: the chain holds at least the leaf itself, so the loop has run.
  return *parent;
}

// Stricter than a comparison with a margin: even 0 and -0 differ. This works because both sides
// should come from the same arithmetic on the same local values.
bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Transform, WorldPlacementReadBeforeAChangeUpTheChainFollowsIt) {
  struct Change {
    const char* name;
    std::function<void(SceneObject& root, SceneObject& mid, SceneObject& other)> apply;
  };
  const std::vector<Change> changes = {
      {"root moves", [](SceneObject& r, SceneObject&, SceneObject&) { r.setLocalPosition({3, -2, 1}); }},
      {"root turns", [](SceneObject& r, SceneObject&, SceneObject&) { r.setLocalEulerAngles({0, 0, 33}); }},
      {"root rotates", [](SceneObject& r, SceneObject&, SceneObject&) { r.rotate({0, 0, -71}); }},
      {"root scales", [](SceneObject& r, SceneObject&, SceneObject&) { r.setLocalScale({0.5f, 3, 2}); }},
      {"middle placed in the world", [](SceneObject&, SceneObject& m, SceneObject&) { m.setPosition({-4, 9, 0}); }},
      {"middle turned in the world", [](SceneObject&, SceneObject& m, SceneObject&) { m.setEulerAngles({0, 0, 200}); }},
      {"middle re-parented, placement kept", [](SceneObject&, SceneObject& m, SceneObject& o) { m.setParent(&o, true); }},
      {"middle re-parented as it stands", [](SceneObject&, SceneObject& m, SceneObject& o) { m.setParent(&o, false); }},
      {"middle to the top level", [](SceneObject&, SceneObject& m, SceneObject&) { m.setParent(nullptr, false); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // A new engine per case lets each change start from the same untouched scene.
    Engine engine;
    auto& root = engine.createObject("root");
    root.setLocalPosition({1, 2, 0});
    root.setLocalEulerAngles({0, 0, 40});
    root.setLocalScale({2, 2, 1});
    auto& mid = engine.createObject("mid", &root);
    mid.setLocalPosition({0, 3, 0});
    mid.setLocalEulerAngles({0, 0, -15});
    auto& leaf = engine.createObject("leaf", &mid);
    leaf.setLocalPosition({1, 1, 2});
    leaf.setLocalScale({1, 0.5f, 1});
    // Turned and scaled unlike the root, so that moving the middle object under it gives the leaf
    // a different world placement unless the placement is kept.
    auto& other = engine.createObject("other");
    other.setLocalPosition({-6, 0, 0});
    other.setLocalEulerAngles({0, 0, 90});
    other.setLocalScale({3, 3, 3});

    (void)leaf.position();  // read, so that a stale copy of it would be kept
    // Taken after the read and before the change. The test asks for a different number afterwards,
    // not for a particular step.
    const uint64_t version = leaf.transformVersion();
    change.apply(root, mid, other);
    EXPECT_NE(leaf.transformVersion(), version);
    // Built after the change, so it follows the leaf's new parents: with the middle at the top
    // level the chain is two objects long, not three.
    const SceneObject& fresh = freshChain(engine, leaf);
    EXPECT_TRUE(sameBits(leaf.position(), fresh.position()));
    EXPECT_TRUE(sameBits(leaf.eulerAngles(), fresh.eulerAngles()));
    EXPECT_TRUE(sameBits(leaf.lossyScale(), fresh.lossyScale()));
    EXPECT_TRUE(sameBits(leaf.up(), fresh.up()));
    EXPECT_TRUE(sameBits(leaf.transformPoint({1, 2, 3}), fresh.transformPoint({1, 2, 3})));
  }
}

TEST(Transform, SettingWhatIsAlreadyThereKeepsTheVersion) {
  Engine engine;
  auto& root = engine.createObject("root");
  auto& leaf = engine.createObject("leaf", &root);
  root.setLocalPosition({1, 2, 3});
  // Taken after the first move of the root, so the setters below find the values they are given
  // already in place.
  const uint64_t version = leaf.transformVersion();
  root.setLocalPosition({1, 2, 3});
  root.setLocalScale({1, 1, 1});
  leaf.setLocalEulerAngles({});
  EXPECT_EQ(leaf.transformVersion(), version);
}

TEST(Transform, SiblingOrderIsTheChildIndex) {
  Engine engine;
  auto& root = engine.createObject("root");
  for (const char* n : {"a", "b", "c"}) engine.createObject(n, &root);
  // Moving the last child to the front shifts the others back by one: a, b, c becomes c, a, b.
  root.child(2)->setSiblingIndex(0);
  EXPECT_EQ(root.child(0)->name(), "c");
  EXPECT_EQ(root.child(1)->name(), "a");
  EXPECT_EQ(root.findChild("b"), root.child(2));
  // A cycle is refused.
  root.setParent(root.child(0));
  // A walk up the parents, like the one in freshChain, would never end in a cycle.
  EXPECT_EQ(root.parent(), nullptr);
}

}  // namespace
