/*
 * Changes scenes behind a loading panel. `loadScene` hides the canvas, sees to the sounds and puts
 * a `SceneChange` on a new object, whose routine shows the panel, waits, loads the destination and
 * lets it activate. That component is also the lock: while one exists, further requests are
 * dropped. On the way to the ramp, the spaceship on show is first taken out of the workshop.
 */
#include "game/scenes/scene_loader.h"

#include "game/audio/audio_players.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/scenes/child_layout.h"
#include "game/core/scene_names.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_singleton.h"
#include "game/workshop/spaceship_ui_controller.h"

namespace {

constexpr int kSpaceshipOnShowChild = 0;  // child of the turntable's current point

SoundManager* soundManagerOn(engine::SceneObject* o) { return o ? o->getComponent<SoundManager>() : nullptr; }

}  // namespace

bool SceneLoader::changeUnderWay(const engine::Engine& engine) { return engine.findComponent<SceneChange>() != nullptr; }

void SceneLoader::loadScene(const std::string& scene) {
  engine::Engine& e = engine();
  if (changeUnderWay(e)) {
    engine::log::info("SceneLoader: \"" + scene + "\" ignored: a scene change is under way");
    return;
  }
  if (engine::SceneObject* c = canvas.get()) c->setActive(false);
  if (scene != scenes::kSpaceScene)
    if (SoundManager* sound = audio_players::sound(e)) sound->PlaySound(sound_id::sound::kButton);
  if (scene == scenes::kSpaceBuilder)
    if (auto* sound = soundManagerOn(e.find(audio_players::kSound))) sound->StopSound();

  auto& runner = e.createObject(kChangeObject);
  runner.addComponent<SceneChange>().Begin(scene, engine::Ref<SceneLoader>(this));
}

void SceneChange::Begin(std::string scene, engine::Ref<SceneLoader> loader) {
  startRoutine(Run(std::move(scene), loader));
}

// Both parameters are taken by value: the routine keeps its own copies across the waits, where a
// reference could outlive what it refers to.
engine::Routine SceneChange::Run(std::string scene, engine::Ref<SceneLoader> loader) {
  engine::Engine& e = engine();
  if (engine::SceneObject* loading = e.find(scenes::kLoading)) {
    // Runs before the wait and the load, while the workshop's objects are still there to search.
    // On failure only the destination changes, and the same panel and load lead to the menu.
    if (scene == scenes::kRamp && !CarrySpaceship(loader.get())) {
      engine::log::warning("SceneLoader: no spaceship to launch; back to the menu");
      scene = scenes::kMenu;
    }
    if (engine::SceneObject* panel = loading->child(LoadingChild::Panel)) panel->setActive(true);
    co_await engine::WaitForSeconds{SceneLoader::kPanelSeconds};
    co_await engine::NextFrame{};
  } else {
    // Without a loading overlay there is neither a panel wait nor a carry-over, only a single
    // frame before the load.
    co_await engine::NextFrame{};
  }

  const std::shared_ptr<engine::SceneLoadOperation> load = e.loadSceneAsync(scene);
  if (!load) {  // an unknown scene (logged by the engine): give the child the screen back
    if (SceneLoader* l = loader.get())
      if (engine::SceneObject* c = l->canvas.get()) c->setActive(true);
    if (engine::SceneObject* loading = e.find(scenes::kLoading))
      if (engine::SceneObject* panel = loading->child(LoadingChild::Panel)) panel->setActive(false);
    // Removing this object also lifts the lock, since `changeUnderWay` looks for its component; if
    // it stayed, later requests would be ignored.
    e.destroy(object());
    co_return;
  }
  // Holds the new scene back while it loads. Progress of 0.9 counts as ready here: at 0.89 the
  // loop waits another frame, at 0.9 it goes on.
  load->allowSceneActivation = false;
  while (load->progress() < 0.9f) co_await engine::NextFrame{};
  load->allowSceneActivation = true;
  co_await engine::NextFrame{};
}

bool SceneChange::CarrySpaceship(SceneLoader* loader) {
  engine::SceneObject* customization = engine().find(scenes::kSpaceshipCustomization);
  if (!customization) return false;
  auto* body = customization->getComponent<SpaceshipBodyController>();
  engine::SceneObject* point = body ? body->currentPoint.get() : nullptr;
  engine::SceneObject* spaceship = point ? point->child(kSpaceshipOnShowChild) : nullptr;
  // Up to here nothing has been changed, so a missing link in the search leaves the workshop as it
  // was.
  if (!spaceship) return false;

  // The spaceship on show is the one that flies: nothing in the workshop moves on under the panel.
  if (auto* workshop = engine().findComponent<SpaceshipUIController>()) workshop->standStill();
  // Detached before the reset: with no parent, zero position and angles mean the world's origin,
  // free of the turntable's own place and turn.
  spaceship->setParent(nullptr, true);
  spaceship->setPosition({0, 0, 0});
  spaceship->setEulerAngles({0, 0, 0});
  spaceship->addComponent<SpaceshipSingleton>();
  // A missing fire controller does not stop the launch; `colorID` then keeps its earlier value.
  if (auto* fire = customization->getComponent<SpaceshipFireController>()) {
    const std::string color = fire->selectedColor;
    if (loader) loader->colorID = color;
    engine::log::info("SceneLoader: colorID " + color);
  }
  return true;
}

void SceneLoader::listFields(engine::Fields& fields) {
  fields.ref("canvas", canvas);
}
