#pragma once
// The zoomed-out view over the solar system that follows a completed mission.

#include "platform/component.h"

class MiniMapManager : public engine::ComponentOf<MiniMapManager> {
 public:
  bool miniMapActive = false;  // true while the mini-map is open
};
