#include "game/scenes/splash.h"

#include "engine/engine.h"
#include "engine/media.h"
#include "game/core/scene_names.h"

void Splash::onFirstActive() {
  if (auto* animation = getComponent<engine::AnimationController>()) animation->setTrigger("Splash");
  startRoutine(LoadMenu());
}

engine::Routine Splash::LoadMenu() {
  co_await engine::WaitForSeconds{kDelay};
  engine().loadScene(scenes::kMenuBuildIndex);
}
