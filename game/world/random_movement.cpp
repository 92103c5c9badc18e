/*
 * Starts a looping tween from wherever the object stands at the call, so that position becomes one
 * end of the swing.
 */
#include "game/world/random_movement.h"

#include "engine/engine.h"
#include "engine/tween.h"

void RandomMovement::StartMovement() {
  x = engine().random().range(0, 2);
  const engine::Vec3 start = object().position();
  const float from = direction == "x" ? start.x : start.y;
  // From 10 with maxDistance 4, a draw of 0 gives 6 and a draw of 1 gives 14.
  const float target = x == 0 ? from - static_cast<float>(maxDistance) : from + static_cast<float>(maxDistance);
  engine::tween::moveTo(object(), engine::TweenAxes::key(direction, target),
                        {.time = time, .ease = engine::Ease::Linear, .loop = engine::TweenLoop::PingPong});
}
