#pragma once
// Marks a collidable object with its kind, as the rocket's contact handling reads it.

#include <cstdint>

#include "platform/component.h"

class ID : public engine::ComponentOf<ID> {
 public:
  ID() = default;
  explicit ID(int32_t kind) : id(kind) {}
  int32_t id = 0;  // 1 and 200 coin, 2 fuel, 0 and 201 obstacle
};
