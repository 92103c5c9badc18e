#include "game/scenes/splash.h"

#include "engine/engine.h"
#include "engine/media.h"
#include "game/core/scene_names.h"
#include "save/profiles.h"

void Splash::onFirstActive() {
  if (auto* animation = getComponent<engine::AnimationController>()) animation->setTrigger("Splash");
  startRoutine(LoadMenu());
}

engine::Routine Splash::LoadMenu() {
  co_await engine::WaitForSeconds{kDelay};
  // Several children on the device choose who plays, unless the run was told already.
  const profiles::Profiles& children = profiles::Profiles::of(engine());
  engine().loadScene(children.count() >= 2 && !children.chosen() ? scenes::kProfiles : scenes::kMenu);
}
