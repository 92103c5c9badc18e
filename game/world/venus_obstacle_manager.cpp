/*
 * Walks the direct children once, skipping those without an animation controller; a draw of 1
 * gives clockwise, anything else counterclockwise.
 */
#include "game/world/venus_obstacle_manager.h"

#include "engine/engine.h"

void VenusObstacleManager::onFirstActive() {
  for (int i = 0; i < object().childCount(); ++i) {
    auto* ring = object().child(i)->getComponent<engine::AnimationController>();
    if (!ring) continue;
    const int r = engine().random().range(0, 2);
    ring->setAnimationSet(r == 1 ? clockwise : counterclockwise);
    ring->setEnabled(true);
  }
}
