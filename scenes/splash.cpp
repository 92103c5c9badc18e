/*
 * Triggers the splash animation if there is one, then loads the menu from a coroutine after kDelay
 * seconds.
 */
#include "scenes/splash.h"

#include "platform/engine.h"
#include "platform/media.h"
#include "scenes/scene_names.h"

void Splash::onFirstActive() {
  if (auto* animation = getComponent<engine::AnimationController>()) animation->setTrigger("Splash");
  startRoutine(LoadMenu());
}

engine::Routine Splash::LoadMenu() {
  co_await engine::WaitForSeconds{kDelay};
  engine().loadScene(scenes::kMenuBuildIndex);
}
