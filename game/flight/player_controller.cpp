/*
 * Flies the rocket and reports what it touches. Screen buttons and keys set the left and right
 * flags, onFrame turns the rocket and fades the engine hum by them, and onPhysicsStep drives it
 * along its own up direction. Turbo, stop and resume all work by changing velocity and
 * velocityMax, which that step reads. Coins, fuel and obstacle hits go to GameManager; an obstacle
 * that was hit is also entered in passable, and the CollisionCheck routine makes it solid again
 * and removes the entry after two seconds.
 */
#include "game/flight/player_controller.h"

#include "game/audio/audio_players.h"
#include "game/core/flight_context.h"
#include "game/flight/game_manager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "game/world/id.h"


namespace {

constexpr float kTurboVelocity = 50;
constexpr float kTurboSeconds = 2;
constexpr float kObstaclePassableSeconds = 2;
constexpr float kRampMax = 2;           // the ramp stops growing once it reaches this
constexpr float kRampPerSecond = 100;
constexpr float kLeftFadeRate = 10;
constexpr float kRightFadeRate = 5;
constexpr float kFadeOutRate = 20;
constexpr float kSilentVolume = 0.02f;
constexpr float kAcceleration = 0.1f;   // per physics step

// An obstacle whose window is over becomes solid again: its box, else its circle, else its capsule.
void makeSolidAgain(engine::SceneObject& obstacle) {
  if (auto* box = obstacle.getComponent<engine::BoxCollider>())
    box->setEnabled(true);
  else if (auto* circle = obstacle.getComponent<engine::CircleCollider>())
    circle->setEnabled(true);
  else if (auto* capsule = obstacle.getComponent<engine::CapsuleCollider>())
    capsule->setEnabled(true);
}

}  // namespace

void PlayerController::onFirstActive() {
  rigidbody = getComponent<engine::Rigidbody>();
  audio = getComponent<engine::AudioSource>();
  cor = CollisionCheck({});
  FlightContext::of(engine()).test = 0;  // a flight begins outside every zone, whatever the last flight left behind
}

void PlayerController::onFrame() {
  const float dt = engine().time().deltaTime();
  bool steered = false;
  float fadeRate = 0;
  // Left wins when both flags are set. The thruster is started only if it is not playing, so a
  // held turn does not restart it on each frame.
  if (left) {
    if (auto* thruster = leftThruster.get(); thruster && !thruster->isPlaying()) thruster->play();
    // The limit is tested before adding, so the ramp can end above it: frames of 0.0125 s give
    // 1.25, then 2.5, and there it stays until the button is released.
    if (leftTimer < kRampMax) leftTimer += dt * kRampPerSecond;
    // Turned per frame, not per second: the ramp is the turn itself.
    object().rotate({0, 0, leftTimer});
    fadeRate = kLeftFadeRate;
    steered = true;
  } else if (right) {
    if (auto* thruster = rightThruster.get(); thruster && !thruster->isPlaying()) thruster->play();
    if (rightTimer < kRampMax) rightTimer += dt * kRampPerSecond;
    object().rotate({0, 0, -rightTimer});
    fadeRate = kRightFadeRate;
    steered = true;
  }
  if (auto* sound = audio.get()) {
    const float v = sound->volume();
    if (!audio_players::soundOn(engine())) {
      sound->stop();  // the sound switch silences the hum too
    } else if (steered) {
      // The volume closes a share of its gap to 1: a left turn with dt = 0.02 covers a fifth of
      // it, so 0.5 becomes 0.6. The clamp keeps a long frame from overshooting.
      sound->setVolume(v + (1 - v) * engine::clamp01(dt * fadeRate));
    } else {
      sound->setVolume(v + (0 - v) * engine::clamp01(dt * kFadeOutRate));
      // A fade by shares can approach 0 without reaching it, so the hum is cut off under 0.02.
      if (sound->volume() < kSilentVolume) sound->stop();
    }
  }

  const engine::Input& input = engine().input();
  // The up call is made only on the frame of the release. Calling it whenever the key is not held
  // would cancel a turn made with the screen button.
  if (input.keyHeld(engine::Key::Left))
    LeftButtonDown();
  else if (input.keyReleased(engine::Key::Left))
    LeftButtonUp();
  if (input.keyHeld(engine::Key::Right))
    RightButtonDown();
  else if (input.keyReleased(engine::Key::Right))
    RightButtonUp();
  if (input.keyHeld(engine::Key::Space))
    if (auto* manager = FlightContext::of(engine()).gameManager.get()) manager->UseTurbo();
}

void PlayerController::onPhysicsStep() {
  const engine::Vec3 u = object().up();
  cachedVelocity = {velocity * u.x, velocity * u.y};
  if (auto* body = rigidbody.get()) body->setVelocity(cachedVelocity);
  // A speed under the maximum gains 0.1 per physics step, so 0 to 10 takes about 100 steps. A
  // speed above it, as during a turbo, is left alone, and after a stop both values are 0, so the
  // rocket stays at rest.
  if (velocity < velocityMax) velocity += kAcceleration;
}

void PlayerController::onTriggerEnter(engine::Collider& other) {
  engine::SceneObject& partner = other.object();
  const ID* kind = partner.getComponent<ID>();
  if (!kind) return;
  if (ID::isCoin(kind->id)) {
    // The coin is switched off before it is counted, so that it cannot be collected again.
    partner.setActive(false);
    if (auto* manager = gameManager.get()) manager->CoinCollected();
  } else if (kind->id == ID::Fuel) {
    if (auto* manager = gameManager.get()) manager->AddFuel();
  }
}

void PlayerController::onCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* partner = collision.otherObject;
  if (!partner) return;
  const ID* kind = partner->getComponent<ID>();
  if (!kind) return;
  prevObstacleID = partner->instanceId();
  if (!ID::isObstacle(kind->id)) return;
  if (stopped) return;  // a rock drifting into a rocket stopped for its reward costs nothing

  // One obstacle costs range once: another of its colliders, or a contact of the same physics
  // step, only lets the rocket through until the obstacle's own window is over.
  if (PassableObstacle* entry = passableEntry(*partner)) {
    // Only a collider that is still enabled is switched off and remembered. CollisionCheck
    // therefore turns back on just what this contact turned off, besides the obstacle's main
    // collider.
    if (collision.collider && collision.collider->enabled()) {
      collision.collider->setEnabled(false);
      entry->touchedAgain.emplace_back(collision.collider);
    }
    return;
  }

  gotHit = true;
  if (collision.collider) collision.collider->setEnabled(false);
  if (auto* manager = gameManager.get()) manager->ObstacleHit();
  // A flying obstacle loses its circle collider even when another of its colliders was hit.
  if (kind->id == ID::FlyingObstacle)
    if (auto* circle = partner->getComponent<engine::CircleCollider>()) circle->setEnabled(false);
  // An obstacle hit earlier keeps its own window: made solid now, it could be touched (and cost) again.
  prevColl = partner;
  // The entry must exist before further contacts are handled, since passableEntry finds it and
  // keeps them from costing range again.
  passable.push_back({engine::Ref<engine::SceneObject>(partner), {}});
  startRoutine(CollisionCheck(engine::Ref<engine::SceneObject>(partner)));
}

// The result points into the passable list, so use it before entries are added or removed.
PlayerController::PassableObstacle* PlayerController::passableEntry(const engine::SceneObject& obstacle) {
  for (PassableObstacle& entry : passable)
    if (entry.obstacle.get() == &obstacle) return &entry;
  return nullptr;
}

void PlayerController::listFields(engine::Fields& fields) {
  fields.ref("gameManager", gameManager, engine::Wiring::Required)
      .ref("leftThruster", leftThruster, engine::Wiring::Required)
      .ref("rightThruster", rightThruster, engine::Wiring::Required);
}

void PlayerController::hum() {
  // A held key comes here on every frame, so a hum that is already playing is left alone. After a
  // fade-out it starts at the low volume left over, and onFrame raises it.
  if (auto* sound = audio.get(); sound && !sound->isPlaying() && audio_players::soundOn(engine())) sound->play();
}

void PlayerController::LeftButtonDown() {
  left = true;
  hum();
}

void PlayerController::LeftButtonUp() {
  left = false;
  if (auto* thruster = leftThruster.get()) thruster->stop();
  // The ramp starts from 0 again, so each new turn begins gently.
  leftTimer = 0;
}

void PlayerController::RightButtonDown() {
  right = true;
  hum();
}

void PlayerController::RightButtonUp() {
  right = false;
  if (auto* thruster = rightThruster.get()) thruster->stop();
  rightTimer = 0;
}

void PlayerController::UseTurbo() {
  // velocityMax is left as it is, since TurboCounter needs it to bring the speed back down.
  velocity = kTurboVelocity;
  startRoutine(TurboCounter());
}

void PlayerController::StopMovement() {
  stopped = true;
  if (velocity == 0) return;  // a second stop must not overwrite the kept speed
  velocity = 0;
  // The maximum is kept, not the current speed: a rocket stopped at 6 on its way to 10 resumes at
  // 10 straight away, without speeding up again.
  tempVelocity = velocityMax;
  velocityMax = 0;
  left = right = false;
}

// Call this after a StopMovement that found the rocket moving, because that is where tempVelocity
// gets its value.
void PlayerController::ResumeMovement() {
  stopped = false;
  velocity = tempVelocity;
  velocityMax = tempVelocity;
}

engine::Routine PlayerController::TurboCounter() {
  co_await engine::WaitForSeconds{kTurboSeconds};
  // The maximum is read now, not when the turbo began. If the rocket was stopped meanwhile it is
  // 0, and the end of the turbo does not set the rocket moving again.
  velocity = velocityMax;
}

engine::Routine PlayerController::CollisionCheck(engine::Ref<engine::SceneObject> obstacle) {
  co_await engine::WaitForSeconds{kObstaclePassableSeconds};
  // The obstacle may have been destroyed during the wait; then only the list is tidied.
  if (auto* o = obstacle.get()) {
    makeSolidAgain(*o);
    if (const PassableObstacle* entry = passableEntry(*o))
      for (const auto& collider : entry->touchedAgain)
        if (auto* c = collider.get()) c->setEnabled(true);
  }
  // The entry goes last, because the loop above still needs its touchedAgain list. Entries whose
  // obstacle no longer exists are dropped as well.
  std::erase_if(passable, [&](const PassableObstacle& e) { return !e.obstacle || e.obstacle == obstacle; });
  // A later hit may have put another obstacle here, which must stay until its own window ends.
  if (prevColl == obstacle) prevColl.reset();
}
