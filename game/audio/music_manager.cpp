#include "game/audio/music_manager.h"

#include "game/audio/clip_by_id.h"
#include "game/audio/voice_turns.h"
#include <algorithm>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/media.h"
#include "game/core/scene_names.h"

namespace {

constexpr float kDuckedGain = 0.501f;  // 6 dB down while a voice speaks
constexpr float kDuckSeconds = 0.2f;    // quick out of the voice's way ...
constexpr float kUnduckSeconds = 0.8f;  // ... and gently back

float targetVolume(const std::string& scene) {
  if (scene == scenes::kMenu || scene == scenes::kProfiles) return 0.05f;  // the picker is as quiet as the menu it leads to
  if (scene == scenes::kRamp) return 0.0f;
  return 0.12f;
}

}  // namespace

void MusicManager::PlaySound(int32_t soundId) {
  if (!isMusicActive) return;
  engine::AudioSource* source = getComponent<engine::AudioSource>();
  auto clip = clipById(engine(), musics, soundId, missingReported_, object().name());
  if (!clip || !source) return;
  playFromStart(*source, std::move(clip));
}

void MusicManager::StopSound() {
  if (engine::AudioSource* source = getComponent<engine::AudioSource>()) source->stop();
}

void MusicManager::onPhysicsStep() {
  engine::AudioSource* source = getComponent<engine::AudioSource>();
  if (!source) return;
  const float t = engine::clamp01(engine().time().deltaTime());
  const float v = source->volume();
  const float next = v + (targetVolume(engine().activeSceneName()) - v) * t;
  if (next != v) source->setVolume(next);  // a settled volume sends the speakers nothing new
}

void MusicManager::onFrame() {
  // Real time: the music plays on through a pause, and so does the guide.
  engine::AudioSource* source = getComponent<engine::AudioSource>();
  if (!source) return;
  const bool voice = voice_turns::someoneElseSpeaking(engine(), source) != nullptr;
  const float target = voice ? kDuckedGain : 1.0f;
  const float g = source->gain();
  if (g == target) return;
  const float step = static_cast<float>(engine().time().unscaledDeltaTime()) * (1.0f - kDuckedGain) /
                     (target < g ? kDuckSeconds : kUnduckSeconds);
  source->setGain(target < g ? std::max(target, g - step) : std::min(target, g + step));
}

void MusicManager::listFields(engine::Fields& fields) {
  fields.ref("button", button);  // not read
}
