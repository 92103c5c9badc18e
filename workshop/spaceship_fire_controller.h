#pragma once
// The workshop's exhaust-colour chooser.

#include <string>

#include "platform/component.h"

class SpaceshipFireController : public engine::ComponentOf<SpaceshipFireController> {
 public:
  std::string selectedColor = "#FF611AFF";  // the last owned or free colour chosen; read at launch
};
