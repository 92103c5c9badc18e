/*
 * Resolves a sprite renderer's size: a size set by hand wins, then the sprite's own, then 1 by 1.
 */
#include <algorithm>

#include "engine/media.h"

namespace engine {

void SpriteRenderer::listFields(Fields& fields) { fields.show("spriteColor", color_); }

Vec2 SpriteRenderer::size() const {
  if (customSize_) return size_;
  return sprite_ ? sprite_->size : Vec2{1, 1};
}

void SpriteRenderer::setSize(Vec2 size) {
  size_ = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
  customSize_ = true;
}

// Also pins the current height, so later sprite changes no longer affect it.
void SpriteRenderer::setWidth(float width) { setSize({width, size().y}); }

void SpriteRenderer::setHeight(float height) { setSize({size().x, height}); }

}  // namespace engine
