/*
 * Runs the countdown, the launch and the silencing of the audio source when loading begins.
 * onFirstActive() starts the display's tween event, whose passes call setTimer(); that counts down
 * in the counter field and hands over to Launch() on the sixth call. Launch() sends camera and
 * spaceship off, starts a repeating vibration and a routine that later cancels it. onFrame() works
 * apart from this chain and acts once, guarded by finalFlag.
 */
#include "game/scenes/space_ramp_controller.h"

#include "game/audio/audio_players.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "engine/camera.h"
#include "platform/device.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "game/flight/child_layout.h"
#include "game/scenes/child_layout.h"
#include "game/core/scene_names.h"

namespace {

// invokeRepeating and cancelInvoke find each other by this name, so both must use the same one.
constexpr const char* kVibrate = "Vibrate";

// Accepts null, so the result of child() can be passed straight in.
engine::ParticleEffect* effectOn(engine::SceneObject* o) {
  return o ? o->getComponent<engine::ParticleEffect>() : nullptr;
}

}  // namespace

void SpaceRampController::onFirstActive() {
  engine::SceneObject* display = countDown.get();
  if (display) {
    engine::tween::playEvent(*display);
    if (engine::SceneObject* effect = display->child(CountDownChild::Effect)) effect->setActive(true);
  }
  if (engine::SceneObject* other = engine().find(audio_players::kOther))
    if (auto* sounds = other->getComponent<OtherSounds>()) {
      sounds->PlaySound(kCountdownSound);
      const auto& clips = sounds->sounds;
      // The index is checked against the list and the slot against null before either is used; if
      // a check fails, length stays 0.
      if (static_cast<size_t>(kCountdownSound) < clips.size() && clips[kCountdownSound])
        length = clips[kCountdownSound]->length;
    }
}

void SpaceRampController::onFrame() {
  // Once the source has been silenced, the lookup by name below is no longer repeated every frame.
  if (finalFlag) return;
  engine::SceneObject* loading = engine().find(scenes::kLoading);
  engine::SceneObject* panel = loading ? loading->child(LoadingChild::Panel) : nullptr;
  if (panel && panel->activeSelf()) {
    finalizeSystem();
    finalFlag = true;
  }
}

void SpaceRampController::setTimer() {
  const int32_t c = counter;
  // From 6, the calls see c as 6, 5, 4, 3, 2 and 1. c = 5 shows img2, c = 3 shows img1, c = 1
  // launches, and the other three only count.
  if (c == 1) {
    Launch();
    return;
  }
  counter = c - 1;
  // Each digit lasts two tween passes, so an odd new value changes nothing: 6 to 5 returns here, 5
  // to 4 goes on to the sprite and the effect.
  if (counter % 2 == 1) return;
  engine::SceneObject* display = countDown.get();
  if (!display) return;
  if (auto* sprite = display->getComponent<engine::SpriteRenderer>()) {
    if (c == 3) sprite->setSprite(img1);
    if (c == 5) sprite->setSprite(img2);
  }
  if (auto* effect = effectOn(display->child(CountDownChild::Effect))) effect->play();
}

void SpaceRampController::Launch() {
  // The tween event drives setTimer(), and counter stays at 1 after the launch, so a further pass
  // would launch again.
  if (engine::SceneObject* display = countDown.get()) engine::tween::stopEvent(*display);
  if (engine::Camera* camera = engine::Camera::main(engine())) engine::tween::playEvent(camera->object());

  if (engine::SceneObject* spaceship = engine().findWithTag(scenes::kSpaceshipTag)) {
    if (engine::SceneObject* exhaust = spaceship->child(SpaceshipChild::Exhaust))
      for (int jet : {ExhaustChild::Left, ExhaustChild::Right})
        if (engine::SceneObject* j = exhaust->child(jet)) j->setActive(true);
    if (engine::SceneObject* launch = spaceship->child(SpaceshipChild::LaunchEffect)) launch->setActive(true);
    // The climb takes kLaunchSeconds, 15, and so goes on well after the vibration has ended at 5.
    engine::tween::moveTo(*spaceship, {.x = kLaunchTarget.x, .y = kLaunchTarget.y, .z = kLaunchTarget.z},
                          {.time = kLaunchSeconds, .ease = engine::Ease::InOutQuad});
  }

  if (SoundManager* manager = audio_players::sound(engine())) manager->PlaySound(kLaunchSound);

  // A pulse now, then every half second until the stop routine cancels them.
  Vibrate();
  invokeRepeating(kVibrate, kVibrationInterval, kVibrationInterval, [this] { Vibrate(); });
  startRoutine(StopVibrating());
}

engine::Routine SpaceRampController::StopVibrating() {
  // With a pulse every 0.5 seconds, 5 seconds allow about ten repeats after the immediate one.
  co_await engine::WaitForSeconds{kVibrationSeconds};
  cancelInvoke(kVibrate);
}

void SpaceRampController::Vibrate() { engine().service<engine::Device>().vibrate(); }

void SpaceRampController::finalizeSystem() {
  if (engine::SceneObject* sound = engine().find(audio_players::kSound))
    if (auto* source = sound->getComponent<engine::AudioSource>()) source->stop();
}

void SpaceRampController::listFields(engine::Fields& fields) {
  fields.ref("countDown", countDown, engine::Wiring::Required);
}
