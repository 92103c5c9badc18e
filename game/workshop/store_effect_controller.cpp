/*
 * Runs the teleporter through a cycle of idle, started, shown and moving, then back to idle.
 * startTeleporter acts only from idle and moveTeleporter only from shown, so repeated taps cannot
 * restart an effect or a flight under way. visibleTeleporter makes the step between them, and the
 * end of the flight calls restartTeleporter.
 */
#include "game/workshop/store_effect_controller.h"

#include "game/audio/audio_players.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_ids.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/tween.h"

namespace {

constexpr int kIdle = 0, kStarted = 1, kShown = 2, kMoving = 3;
constexpr float kFlightX = 17;
constexpr float kFlightHalfHeight = 7.68f;
constexpr float kFlightSeconds = 5;

}  // namespace

void StoreEffectController::onFirstActive() {
  if (engine::SceneObject* t = teleporter.get()) startPos = t->position();
}

void StoreEffectController::startTeleporter() {
  if (itemStatus == kIdle) {
    itemStatus = kStarted;
    if (engine::SceneObject* t = teleporter.get()) {
      t->setActive(true);
      if (auto* effect = t->getComponent<engine::ParticleEffect>()) effect->play();
    }
    if (engine::SceneObject* i = item.get()) engine::tween::playEvent(*i);
  }
  // Outside the status check, so a tap that starts nothing still makes a sound.
  playRandomSound();
}

// startTeleporter does not lead here by itself; until this is called after a start, moveTeleporter
// only plays its sound.
void StoreEffectController::visibleTeleporter() { itemStatus = kShown; }

void StoreEffectController::moveTeleporter() {
  if (itemStatus == kShown) {
    itemStatus = kMoving;
    if (engine::SceneObject* t = teleporter.get()) {
      // Each flight ends at the same x but at a random height between -7.68 and 7.68, keeping its
      // depth.
      const float y = engine().random().range(-kFlightHalfHeight, kFlightHalfHeight);
      engine::tween::moveTo(*t, {.x = kFlightX, .y = y, .z = t->position().z},
                            {.time = kFlightSeconds,
                             .ease = engine::Ease::Linear,
                             .onComplete = engine::tween::call(*this, &StoreEffectController::restartTeleporter)});
    }
  }
  playRandomSound();
}

void StoreEffectController::restartTeleporter() {
  if (engine::SceneObject* t = teleporter.get()) {
    // Hidden before it is put back, so the jump home is not seen.
    t->setActive(false);
    t->setPosition(startPos);
  }
  itemStatus = kIdle;
}

void StoreEffectController::flipItem() {
  // The sign turns before the angle is added: from the initial 180, the first flip adds -180 and
  // the second adds 180.
  angle = -angle;
  if (engine::SceneObject* l = line.get()) {
    engine::Vec3 e = l->localEulerAngles();
    e.x += angle;
    l->setLocalEulerAngles(e);
  }
}

void StoreEffectController::playRandomSound() {
  if (OtherSounds* player = audio_players::other(engine())) player->PlaySound(engine().random().range(kButtonSoundsFirst, kButtonSoundsEnd));
}

void StoreEffectController::listFields(engine::Fields& fields) {
  fields.ref("teleporter", teleporter, engine::Wiring::Required).ref("item", item, engine::Wiring::Required).ref("line", line, engine::Wiring::Required);
}
