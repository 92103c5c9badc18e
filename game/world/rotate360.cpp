#include "game/world/rotate360.h"

#include "engine/tween.h"

void Rotate360::onEnabled() {
  // A new spin replaces the running one, so enabling again never speeds it up.
  engine::tween::rotateBy(object(), {.z = 360.0f},
                          {.time = 5, .ease = engine::Ease::Linear, .loop = engine::TweenLoop::Restart,
                           .ignoreTimeScale = true});
}
