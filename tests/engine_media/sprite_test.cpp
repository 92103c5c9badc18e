// Sprite renderers: drawing size, and when a sprite is shown.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/media.h"

using namespace engine;

namespace {

// The size is read from the sprite until setWidth fixes it: 1.25 replaces the width 4 and keeps
// the height 0.5, and -3 is clamped to 0.
TEST(SpriteRenderer, DrawingSizeFollowsTheSpriteUntilSetAndWidthKeepsHeight) {
  Engine engine;
  auto bar = std::make_shared<Sprite>();
  bar->size = {4, 0.5f};
  auto& fill = engine.createObject("fill").addComponent<SpriteRenderer>(bar);
  EXPECT_EQ(fill.size(), (Vec2{4, 0.5f}));
  fill.setWidth(1.25f);
  EXPECT_EQ(fill.size(), (Vec2{1.25f, 0.5f}));
  fill.setWidth(-3);
  EXPECT_EQ(fill.size(), (Vec2{0, 0.5f}));
  auto other = std::make_shared<Sprite>();
  other->size = {9, 9};
  fill.setSprite(other);  // a set size stays with the renderer
  EXPECT_EQ(fill.size(), (Vec2{0, 0.5f}));
}

// Takes away one condition at a time, and shown() answers at once without a frame.
TEST(SpriteRenderer, ShownOnlyWithASpriteWhileActiveAndEnabled) {
  Engine engine;
  auto& o = engine.createObject("badge");
  auto& r = o.addComponent<SpriteRenderer>();
  EXPECT_FALSE(r.shown());
  r.setSprite(std::make_shared<Sprite>());
  EXPECT_TRUE(r.shown());
  r.setEnabled(false);
  EXPECT_FALSE(r.shown());
  // Enabled again first, so only the inactive object can hide the sprite in the last check.
  r.setEnabled(true);
  o.setActive(false);
  EXPECT_FALSE(r.shown());
}

}  // namespace
