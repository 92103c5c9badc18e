#include "game/world/earth_obstacle_manager.h"

#include "engine/engine.h"

void EarthObstacleManager::onFirstActive() {
  for (int i = 0; i < object().childCount(); ++i) {
    const int r = engine().random().range(0, 2);
    auto* ring = object().child(i)->getComponent<engine::AnimationController>();
    if (!ring) continue;
    // Left disabled: the planet zone enables the rings when the rocket arrives.
    ring->setAnimationSet(r == 1 ? clockwise : counterclockwise);
  }
}
