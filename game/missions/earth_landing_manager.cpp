/*
 * Runs the landing on Earth from the first touch of the zone to the workshop. onTriggerEnter takes
 * the rocket away from player and physics, lets tweens carry it to the landing point, and makes
 * Earth the new checkpoint; the end of the glide calls GoToStore. onTriggerExit handles a normal
 * departure and starts Wait, which sets landRocket after a delay. That flag keeps a rocket that
 * has just started from Earth from being landed again at once.
 */
#include "game/missions/earth_landing_manager.h"

#include "game/core/run_context.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/landing.h"
#include "game/missions/mission_manager.h"
#include "game/flight/child_layout.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "save/data_manager.h"

namespace {
constexpr float kAllowLandingAfter = 5;

void stopParticles(engine::SceneObject* o) {
  if (o)
    if (auto* p = o->getComponent<engine::ParticleEffect>()) p->stop();
}
}  // namespace

void EarthLandingManager::onTriggerEnter(engine::Collider& other) {
  PlayerController* controller = landing::rocketOf(other);
  engine::SceneObject* base = RunContext::of(engine()).checkpoint.get();
  // The flag matters only when Earth is the base already. A rocket that started from another base
  // may land at its first touch.
  if (!controller || !base || (!landRocket && base == SpaceObjects::Earth().get())) return;
  engine::SceneObject& rocket = controller->object();
  engine::SceneObject* point = object().child(EarthLandingChild::LandingPoint);
  if (!point) return;

  if (engine::SceneObject* pulse = image.get())
    engine::tween::scaleTo(*pulse, {.x = x, .y = x},
                           {.ease = engine::Ease::Linear, .loop = engine::TweenLoop::PingPong});
  // The sensor state also marks a landing in progress: onTriggerExit ignores a rocket whose sensor
  // is off, so the glide neither plays the leaving line nor starts the wait.
  landing::setLandingSensor(rocket, false);
  if (::UIManager* ui = Managers::UIManager().get()) ui->SetInGameUI(false);
  if (SoundManager* narration = Managers::SoundManager().get()) narration->StopSound();
  landRocket = false;

  // No random objects around a landing rocket.
  if (engine::SceneObject* field = rocket.child(RocketChild::RandomField)) field->setActive(false);
  if (engine::SceneObject* ship = rocket.child(RocketChild::Spaceship))
    if (engine::SceneObject* exhaust = ship->child(SpaceshipChild::Exhaust))
      for (int jet : {ExhaustChild::Left, ExhaustChild::Right}) {
        engine::SceneObject* fire = exhaust->child(jet);
        stopParticles(fire);
        // The sparks are a child of each jet and are stopped separately; stopParticles accepts
        // null, so a ship without them is fine.
        stopParticles(fire ? fire->child(ExhaustChild::Sparks) : nullptr);
      }

  controller->setEnabled(false);
  controller->StopMovement();
  // With the controller off and the body asleep, the tweens below are what moves the rocket.
  if (auto* body = rocket.getComponent<engine::Rigidbody>()) body->sleep();

  const engine::Vec3 at = point->position();
  engine::tween::lookAt(rocket, at, {.time = kLandingSeconds});
  // Turn, glide and shrink share one duration, so the rocket reaches scale 0 as it arrives. Only
  // the glide carries the callback, so the workshop is asked for once.
  engine::tween::moveTo(rocket, {.x = at.x, .y = at.y, .z = at.z},
                        {.time = kLandingSeconds, .ease = engine::Ease::Linear,
                         .onComplete = engine::tween::call(*this, &EarthLandingManager::GoToStore)});
  engine::tween::scaleTo(rocket, {.x = 0, .y = 0, .z = 0}, {.time = kLandingSeconds});

  if (::DataManager* data = Managers::DataManager().get()) {
    // The saved start point is the position of this zone, not that of the landing point.
    data->gamePrefs.x = object().position().x;
    data->gamePrefs.y = object().position().y;
  }
  RunContext::of(engine()).checkpoint = SpaceObjects::Earth();
}

void EarthLandingManager::onTriggerExit(engine::Collider& other) {
  PlayerController* controller = landing::rocketOf(other);
  if (!controller || !landing::landingSensorOn(controller->object())) return;
  if (SoundManager* narration = Managers::SoundManager().get()) narration->PlaySound(sound_id::managers::kLeaveEarth);
  startRoutine(Wait());
}

engine::Routine EarthLandingManager::Wait() {
  co_await engine::WaitForSeconds{kAllowLandingAfter};
  landRocket = true;
}

void EarthLandingManager::GoToStore() { landing::openWorkshop(engine()); }

void EarthLandingManager::listFields(engine::Fields& fields) {
  fields.ref("image", image);  // the pulse; a landing works without it
}
