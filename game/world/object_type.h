#pragma once
// Marks a scene object as an object slot and says which pool fills it.

#include <cstdint>

#include "engine/component.h"

class ObjectType : public engine::ComponentOf<ObjectType> {
 public:
  ObjectType() = default;
  explicit ObjectType(int32_t poolIndex) : type(poolIndex) {}
  int32_t type = 0;  // index into the activater's pool containers
};
