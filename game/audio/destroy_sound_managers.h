#pragma once
// Kept for scenes that carry it; its destruction does nothing.

#include "engine/component.h"

class DestroySoundManagers : public engine::ComponentOf<DestroySoundManagers> {
 public:
  void onDestroyed() override {}
};
