#pragma once
// Gives each obstacle ring around Earth a random turning direction when the flight starts.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/media.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class EarthObstacleManager : public engine::ComponentOf<EarthObstacleManager> {
 public:
  std::vector<engine::Ref<engine::SceneObject>> coinAndBoostPositions;  // not read here
  std::shared_ptr<const engine::AnimationSet> clockwise;
  std::shared_ptr<const engine::AnimationSet> counterclockwise;

  /// Hands each ring the clockwise or counter-clockwise set; the rings start when enabled later.
  void onFirstActive() override;
  /// Its reference fields: not read, so not required.
  void listFields(engine::Fields& fields) override { fields.refs("coinAndBoostPositions", coinAndBoostPositions); }
};
