// Transforms in the plane: parents turn, scale and move their children.
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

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
  // Scale, then turn, then move: (1, 0, 0) doubles to (2, 0, 0), a quarter turn makes it (0, 2,
  // 0), and the parent's position gives (10, 2, 5).
  expectNear(child.position(), {10, 2, 5});
  EXPECT_FLOAT_EQ(child.eulerAngles().z, 120);
  // Up is (0, 1, 0) turned by 90 + 30 = 120 degrees. It keeps length 1, so the parent's scale must
  // not leak in.
  expectNear(child.up(), {-0.8660254f, -0.5f, 0});
  expectNear(parent.inverseTransformPoint(child.position()), {1, 0, 0});
  // The position is set in world space, so it has to be converted back through the parent's turn
  // and scale.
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
  ship.setParent(&rocket, true);
  expectNear(ship.position(), {1, 2, 0});
  // Keeping the world angle at 0 under a parent turned by 45 means the local angle had to change.
  EXPECT_NEAR(ship.eulerAngles().z, 0, 1e-4);
  ship.setParent(nullptr, true);
  ship.setParent(&rocket, false);
  // With false the local values stay, so the ship moves to wherever the rocket's transform puts
  // them.
  expectNear(ship.position(), rocket.transformPoint(ship.localPosition()));
  EXPECT_EQ(rocket.child(0), &ship);
  EXPECT_EQ(rocket.child(1), nullptr);
  EXPECT_EQ(rocket.child(-1), nullptr);
}

TEST(Transform, SiblingOrderIsTheChildIndex) {
  Engine engine;
  auto& root = engine.createObject("root");
  for (const char* n : {"a", "b", "c"}) engine.createObject(n, &root);
  // Moving "c" to the front shifts the others along: a, b, c becomes c, a, b.
  root.child(2)->setSiblingIndex(0);
  EXPECT_EQ(root.child(0)->name(), "c");
  EXPECT_EQ(root.child(1)->name(), "a");
  EXPECT_EQ(root.findChild("b"), root.child(2));
  // A cycle is refused.
  root.setParent(root.child(0));
  EXPECT_EQ(root.parent(), nullptr);
}

}  // namespace
