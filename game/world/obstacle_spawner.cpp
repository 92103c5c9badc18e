/*
 * Adds up frame time until a random interval has passed, then sends the pool's first obstacle to
 * the end marker by tween, whose completion hands it back. Taking from the front and returning to
 * the back makes the pool a queue.
 */
#include "game/world/obstacle_spawner.h"

#include "engine/engine.h"
#include "engine/tween.h"
#include "game/world/child_layout.h"

namespace {
// Launched obstacles cross at a steady pace the rocket can outrun or dodge.
constexpr float kLaunchSpeed = 15;
}  // namespace

void ObstacleSpawner::onFirstActive() {
  // The group is two levels up, so launchers under the same parent share one pool. A missing link
  // leaves `obstacles` null and onFrame then launches nothing.
  const engine::SceneObject* group = object().parent() ? object().parent()->parent() : nullptr;
  const engine::SceneObject* holder = group ? group->child(ObstacleLaunchersChild::Pools) : nullptr;
  obstacles = holder ? holder->child(ObstacleLaunchersChild::FirstPool) : nullptr;
  timerCap = engine().random().range(3.0f, 8.0f);
  spawnObstacle = true;
}

void ObstacleSpawner::onFrame() {
  if (!spawnObstacle) return;
  timer += engine().time().deltaTime();
  if (!(timer > timerCap)) return;
  // Resetting before the checks below means an empty pool costs a full new interval instead of a
  // retry each frame.
  timer = 0;
  timerCap = engine().random().range(3.0f, 5.0f);
  engine::SceneObject* pool = obstacles.get();
  const engine::SceneObject* end = object().child(ObstacleSpawnerChild::End);
  if (!pool || pool->childCount() == 0 || !end) return;

  engine::SceneObject& obstacle = *pool->child(0);
  // Once detached, the obstacle cannot be picked again while it flies.
  obstacle.setParent(nullptr);
  obstacle.setPosition(object().position());
  obstacle.setEulerAngles(object().eulerAngles());
  const engine::Vec3 to = end->position();
  engine::tween::moveTo(obstacle, {.x = to.x, .y = to.y, .z = to.z},
                        {.speed = kLaunchSpeed,
                         .ease = engine::Ease::Linear,
                         .onComplete = engine::tween::call(*this, &ObstacleSpawner::AddToObstacles, obstacle)});
  obstacle.setActive(true);
}

void ObstacleSpawner::AddToObstacles(engine::SceneObject& obj) {
  obj.setActive(false);
  obj.setParent(obstacles.get(), true);
}
