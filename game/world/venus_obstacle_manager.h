#pragma once
// Gives each obstacle ring around Venus a random turning direction and starts it at once.

#include <memory>

#include "engine/component.h"
#include "engine/media.h"

class VenusObstacleManager : public engine::ComponentOf<VenusObstacleManager> {
 public:
  std::shared_ptr<const engine::AnimationSet> clockwise;
  std::shared_ptr<const engine::AnimationSet> counterclockwise;

  /// Hands each ring the clockwise or counter-clockwise set and enables it.
  void onFirstActive() override;
};
