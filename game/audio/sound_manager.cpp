#include "game/audio/sound_manager.h"

#include <algorithm>
#include <string>

#include "game/audio/audio_players.h"
#include "game/audio/clip_by_id.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_ids.h"
#include "game/audio/voice_turns.h"
#include "game/core/flight_context.h"
#include "game/core/flight_views.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "game/core/scene_names.h"

namespace {

constexpr const char* kSoundButton = "SoundButton";
constexpr const char* kMenuGuide = "Start_00060";
constexpr const char* kMenuGuideTalks = "final";
constexpr const char* kMenuGuideWaits = "start";

// Only the flight's own player moves the guide, and only for the arrivals; later ids play without it.
constexpr int32_t kLastGuideId = sound_id::managers::kArriveNeptune;
constexpr int kOtherSoundsChild = 2;  // the effect player next to this one
constexpr float kGuideLeadSeconds = 0.5f;  // the guide starts to leave this long before the clip ends
constexpr double kLongestWaitSeconds = 8;  // a line that waited longer for another voice is let go

float volumeFor(int32_t soundId) {
  // By id, whichever player asks: the flight's player shares the quiet and the loud ids of "Sound".
  if (soundId == sound_id::sound::kStrongEnough || soundId == sound_id::sound::kTooWeak) return 0.1f;
  if (soundId == sound_id::sound::kGreeting) return 1.0f;
  return 0.275f;
}

const std::shared_ptr<const engine::AnimationSet>& gestureFor(const SoundManager& m, int32_t soundId) {
  // Only the flight's player animates the guide, so these are its arrivals.
  if (soundId == sound_id::managers::kArriveMercury) return m.anim2;
  if (soundId == sound_id::managers::kArriveNeptune) return m.anim4;
  if (soundId == sound_id::managers::kArriveMars) return m.anim3;
  return m.anim1;
}

float secondsBeforeLeaving(const engine::AudioClip* clip) {
  return std::max(0.0f, (clip ? clip->length : 0.0f) - kGuideLeadSeconds);
}

}  // namespace

engine::AudioSource* SoundManager::audioSource() const { return getComponent<engine::AudioSource>(); }

void SoundManager::onCreated() {
  if (const SoundManager* persistent = audio_players::sound(engine())) isSoundActive = persistent->isSoundActive;
}

OtherSounds* SoundManager::countedEffects() const {
  // The flight's own player sits on a top-level object with no effect player beside it.
  const engine::SceneObject* parent = object().parent();
  const engine::SceneObject* other = parent ? parent->child(kOtherSoundsChild) : nullptr;
  return other ? other->getComponent<OtherSounds>() : nullptr;
}

void SoundManager::PlaySound(int32_t soundId) {
  if (!isSoundActive) return;
  if (soundId == sound_id::sound::kCoin && !k) {
    // Every coin ticks softly, on top of whatever plays; every tenth is cheered as well.
    ++y;
    if (y % 10 == 0)
      if (OtherSounds* effects = countedEffects()) effects->PlaySound(sound_id::other::kCheerCoins);
    tick();
    return;
  }
  if (soundId == sound_id::sound::kObstacle && !k) {
    const int32_t before = x++;
    if (x % 3 == 0)
      if (OtherSounds* effects = countedEffects())
        effects->PlaySound(before % 2 == 0 ? sound_id::other::kCheerCareful : sound_id::other::kCheerGoOn);
  }
  speak(soundId);
}

void SoundManager::tick() {
  engine::AudioSource* source = audioSource();
  std::shared_ptr<engine::AudioClip> clip = clipById(engine(), sounds, sound_id::sound::kCoin, missingReported_, object().name());
  if (!clip || !source || source->volume() <= 0) return;
  source->playOneShot(clip, s ? 1.0f : volumeFor(sound_id::sound::kCoin) / source->volume());
}

void SoundManager::speak(int32_t soundId) {
  engine::AudioSource* source = audioSource();
  // A missing clip must not silence the one that plays, nor move the guide for nothing.
  std::shared_ptr<engine::AudioClip> clip = clipById(engine(), sounds, soundId, missingReported_, object().name());
  if (!clip || !source) return;
  if (const engine::Speech says = voice_turns::speechOf(clip.get());
      says != engine::Speech::None && voice_turns::someoneElseSpeaking(engine(), source)) {
    // Another voice speaks: a line waits its turn, a cheer is let go.
    if (says == engine::Speech::Line) waitingLine_ = WaitingLine{soundId, engine().time().unscaledTime()};
    return;
  }
  waitingLine_.reset();
  if (!s) source->setVolume(volumeFor(soundId));
  playFromStart(*source, clip);

  const std::shared_ptr<engine::AudioClip>& current = source->clip();
  const bool withGuide = comp && orbo && soundId <= kLastGuideId;
  const bool greeting = soundId == sound_id::sound::kGreeting && engine().activeSceneName() == scenes::kMenu;
  if (!withGuide && !greeting) {
    // A new clip without its own guide: a guide still out for the old one must not stay on.
    sendGuideAway();
    return;
  }
  // Only the newest narration may send the guide away, so the old routine ends here.
  endNarrationRoutine();
  if (withGuide) {
    if (auto* guide = dynamic_cast<NarrationGuide*>(FlightContext::of(engine()).narrationGuide.get())) guide->ActivateOrbo(gestureFor(*this, soundId));
    guide_ = Guide::Flight;
    narrationRoutine = startRoutine(Wait(current));
  }
  if (greeting) {
    findMenuMarkers();
    moveMenuGuideTo(orboFinalLerpPos.get());
    guide_ = Guide::Menu;
    narrationRoutine = startRoutine(Wait2(current));
  }
}

void SoundManager::onFrame() {
  if (!waitingLine_) return;
  if (!isSoundActive || engine().time().unscaledTime() - waitingLine_->since > kLongestWaitSeconds) {
    waitingLine_.reset();  // switched off, or too late to still fit what the child sees
    return;
  }
  if (!voice_turns::someoneElseSpeaking(engine(), audioSource())) speak(waitingLine_->id);
}

engine::Routine SoundManager::Wait(std::shared_ptr<engine::AudioClip> clip) {
  engine::log::info("narration: the guide speaks");
  co_await engine::WaitForSeconds{secondsBeforeLeaving(clip.get())};
  engine::log::info("narration: the guide leaves");
  guide_ = Guide::None;
  narrationRoutine = engine::RoutineHandle{};
  if (auto* guide = dynamic_cast<NarrationGuide*>(FlightContext::of(engine()).narrationGuide.get())) guide->DisableOrbo();
}

engine::Routine SoundManager::Wait2(std::shared_ptr<engine::AudioClip> clip) {
  co_await engine::WaitForSeconds{secondsBeforeLeaving(clip.get())};
  guide_ = Guide::None;
  narrationRoutine = engine::RoutineHandle{};
  if (engine::SceneObject* guide = orboStart.get())
    if (auto* animator = guide->getComponent<engine::AnimationController>()) animator->setEnabled(false);
  moveMenuGuideTo(orboStarLerpPos.get());
}

void SoundManager::endNarrationRoutine() {
  if (narrationRoutine) stopRoutine(narrationRoutine);
  narrationRoutine = engine::RoutineHandle{};
  guide_ = Guide::None;
}

void SoundManager::sendGuideAway() {
  const Guide out = guide_;
  endNarrationRoutine();
  if (out == Guide::Flight) {
    if (auto* guide = dynamic_cast<NarrationGuide*>(FlightContext::of(engine()).narrationGuide.get())) guide->DisableOrbo();
  } else if (out == Guide::Menu) {
    if (engine::SceneObject* guide = orboStart.get())
      if (auto* animator = guide->getComponent<engine::AnimationController>()) animator->setEnabled(false);
    moveMenuGuideTo(orboStarLerpPos.get());
  }
}

void SoundManager::findMenuMarkers() {
  orboFinalLerpPos = engine().find(kMenuGuideTalks);
  orboStarLerpPos = engine().find(kMenuGuideWaits);
  orboStart = engine().find(kMenuGuide);
}

void SoundManager::moveMenuGuideTo(const engine::SceneObject* marker) {
  engine::SceneObject* guide = orboStart.get();
  if (!guide || !marker) return;
  const engine::Vec3 to = marker->localPosition();
  engine::tween::moveTo(*guide, {.x = to.x, .y = to.y}, {.time = 1, .ease = engine::Ease::Linear, .local = true});
}

void SoundManager::onDisabled() {
  // A switched-off object loses its routines, and so the guide it was waiting on.
  narrationRoutine = engine::RoutineHandle{};
  guide_ = Guide::None;
}

void SoundManager::StopSound() {
  waitingLine_.reset();
  if (engine::AudioSource* source = audioSource()) source->stop();
  // The flight's guide stays where it is; the menu's walks back below.
  endNarrationRoutine();
  if (engine().activeSceneName() == scenes::kMenu) {
    findMenuMarkers();
    moveMenuGuideTo(orboStarLerpPos.get());
  }
}

void SoundManager::Replay() {
  engine::AudioSource* source = audioSource();
  if (!source) return;
  source->stop();
  source->play();
}

void SoundManager::ChangeSound() {
  button = engine().find(kSoundButton);
  isSoundActive = !isSoundActive;
  if (engine::SceneObject* b = button.get())
    if (engine::SceneObject* offMark = b->child(0)) offMark->setActive(!isSoundActive);
}

engine::SceneObject* SoundManager::speakingGuide() const {
  if (guide_ == Guide::Flight) return orbo.get();
  if (guide_ == Guide::Menu) return orboStart.get();
  return nullptr;
}

void SoundManager::listFields(engine::Fields& fields) {
  // The guides and markers are handed over or found by name at run time.
  fields.ref("comp", comp)
      .ref("orbo", orbo)
      .ref("orboStart", orboStart)
      .ref("orboFinalLerpPos", orboFinalLerpPos)
      .ref("orboStarLerpPos", orboStarLerpPos)
      .ref("button", button);
}
