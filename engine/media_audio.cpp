/*
 * Keeps the playback state of audio sources and forwards starts, stops, pauses and volume changes
 * to a replaceable backend, which by default just logs them as timed events. A source reaches the
 * backend through backend(), which also enters it in the system's list, so its time starts to
 * advance after its first call. At frame start the system drops dead references and moves the
 * listed sources on by unscaled time. Clips and one-shots end by that count; the backend reports
 * nothing back.
 */
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/media.h"
#include "engine/scene_object.h"

namespace engine {

namespace {
// Slack for summing frame times in floating point, so a clip of 1 s ends after 1 s of frames.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// ---- recording backend ----

void RecordingAudioBackend::record(AudioEvent e) {
  e.time = clock_ ? clock_() : 0.0;
  events_.push_back(std::move(e));
}

void RecordingAudioBackend::start(int32_t source, const AudioClip& clip, float volume, bool loop) {
  record({AudioEvent::Kind::Start, source, clip.name, volume, loop, 0});
}
void RecordingAudioBackend::playOneShot(int32_t source, const AudioClip& clip, float volume) {
  record({AudioEvent::Kind::OneShot, source, clip.name, volume, false, 0});
}
void RecordingAudioBackend::stop(int32_t source) { record({AudioEvent::Kind::Stop, source, "", 0, false, 0}); }
void RecordingAudioBackend::pause(int32_t source) { record({AudioEvent::Kind::Pause, source, "", 0, false, 0}); }
void RecordingAudioBackend::resume(int32_t source) { record({AudioEvent::Kind::Resume, source, "", 0, false, 0}); }
void RecordingAudioBackend::setVolume(int32_t source, float volume) {
  record({AudioEvent::Kind::Volume, source, "", volume, false, 0});
}

std::vector<AudioEvent> RecordingAudioBackend::events(AudioEvent::Kind kind) const {
  std::vector<AudioEvent> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// ---- system ----

AudioSystem::AudioSystem(Engine& engine) : Service(engine) { setBackend(nullptr); }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) {
    Engine& e = engine();  // the engine outlives its services and so this backend
    backend = std::make_unique<RecordingAudioBackend>([&e] { return e.time().unscaledTime(); });
  }
  backend_ = std::move(backend);
}

// Null when the installed backend is of another kind.
RecordingAudioBackend* AudioSystem::recording() { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

void AudioSystem::track(AudioSource& source) {
  if (source.state_.value.tracked) return;
  source.state_.value.tracked = true;
  sources_.emplace_back(&source);
}

void AudioSystem::onFrameStart() {
  // Frame start: a clip started during the last frame has been sounding for this frame's real time.
  const double dt = engine().time().unscaledDeltaTime();
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  for (const auto& r : sources_)
    if (AudioSource* s = r.get()) s->advance(dt);
}

// ---- source ----

AudioBackend* AudioSource::backend() {
  AudioSystem& system = engine().service<AudioSystem>();
  system.track(*this);
  return &system.backend();
}

// Returns true when the caller must give up; `what` completes the warning, as in "Can not play a
// disabled audio source".
bool AudioSource::refuseWhenDisabled(const char* what) {
  if (isActiveAndEnabled()) return false;
  log::warning(std::string("Can not ") + what + " a disabled audio source");
  return true;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Stops while clip_ is still the old clip; a paused clip counts as playing too. One-shots
  // sounding alone carry on.
  if (state_.value.playing) stop();
  clip_ = std::move(clip);
}

void AudioSource::sendVolume() {
  const State& s = state_.value;
  // A silent source sends nothing, since play() and playOneShot() pass the current volume
  // themselves.
  if (s.playing || !s.oneShots.empty()) backend()->setVolume(instanceId(), effectiveVolume());
}

void AudioSource::setVolume(float volume) {
  volume_ = clamp01(std::isnan(volume) ? 0.0f : volume);
  sendVolume();
}

void AudioSource::setGain(float gain) {
  gain_ = clamp01(std::isnan(gain) ? 0.0f : gain);
  sendVolume();
}

void AudioSource::setMute(bool on) {
  if (mute_ == on) return;
  mute_ = on;
  sendVolume();
}

void AudioSource::play() {
  if (refuseWhenDisabled("play") || !clip_) return;
  State& s = state_.value;
  s.playing = true;
  s.paused = false;
  s.position = 0;
  // advance() wraps by this copy, so it agrees with the loop flag handed to the backend below.
  s.looping = loop_;
  backend()->start(instanceId(), *clip_, effectiveVolume(), loop_);
}

void AudioSource::stop() {
  State& s = state_.value;
  // Must be read before the fields are cleared, or the backend would never hear of the stop.
  const bool sounding = s.playing || s.paused || !s.oneShots.empty();
  s.playing = false;
  s.paused = false;
  s.position = 0;
  s.oneShots.clear();
  if (sounding) backend()->stop(instanceId());
}

void AudioSource::pause() {
  State& s = state_.value;
  if (s.paused || (!s.playing && s.oneShots.empty())) return;
  // `playing` stays true during a pause; advance() then freezes both the position and the
  // one-shots.
  s.paused = true;
  backend()->pause(instanceId());
}

void AudioSource::resume() {
  State& s = state_.value;
  if (!s.paused) return;
  s.paused = false;
  backend()->resume(instanceId());
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (refuseWhenDisabled("play a one-shot on")) return;
  if (!clip) {
    log::warning("A one-shot was requested without a clip");
    return;
  }
  // Each entry is the seconds that one-shot has left.
  state_.value.oneShots.push_back(clip->length);
  // A scale above 1 can boost a quiet source, but the product is capped: 0.5 times 3 gives 1, not
  // 1.5.
  backend()->playOneShot(instanceId(), *clip, clamp01(effectiveVolume() * std::max(volumeScale, 0.0f)));
}

void AudioSource::advance(double seconds) {
  State& s = state_.value;
  if (s.paused) return;
  if (s.playing) {
    s.position += seconds;
    const double length = clip_ ? clip_->length : 0.0;
    if (s.position + kTimeSlack >= length) {
      if (s.looping) {
        // Keeps the overshoot so loops do not drift: a 1 s clip at 0.95 s plus a 0.1 s frame lands
        // at about 0.05 s. A length of zero must not reach fmod, which would return NaN.
        s.position = length > 0 ? std::fmod(s.position + kTimeSlack, length) : 0.0;
      } else {
        // The clip ran out on its own: the speakers are already quiet, nothing to tell the backend.
        s.playing = false;
        s.position = 0;
      }
    }
  }
  // The predicate also does the counting down, once per entry.
  std::erase_if(s.oneShots, [seconds](double& left) {
    left -= seconds;
    return left <= kTimeSlack;
  });
}

void AudioSource::onEnabled() {
  if (playOnAwake) play();
}

void AudioSource::onDisabled() { stop(); }

}  // namespace engine
