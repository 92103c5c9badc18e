#include "platform/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine::sdl {

namespace {
constexpr int kChannels = 32;
int mixVolume(float volume) { return static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudioBackend::MixerAudioBackend(MixLevels levels) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("sound: no audio system (") + SDL_GetError() + "); playing silently");
    return;
  }
  audioSubsystem_ = true;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::warning(std::string("sound: no audio device (") + Mix_GetError() + "); playing silently");
    return;
  }
  open_ = true;
  channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kChannels)));
  int rate = 0, outputs = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &outputs) == 1 && format == AUDIO_S16SYS) {
    bus_ = std::make_unique<MixBus>(rate, outputs, levels.makeUpDb, levels.ceilingDbtp);
    Mix_SetPostMix(&MixerAudioBackend::postMix, bus_.get());
  } else {
    log::warning("sound: the device's sample format has no limiter; playing without make-up gain");
  }
}

void MixerAudioBackend::postMix(void* bus, uint8_t* stream, int bytes) {
  auto* b = static_cast<MixBus*>(bus);
  b->process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t) / b->channels());
}

MixerAudioBackend::~MixerAudioBackend() {
  if (open_) {
    Mix_SetPostMix(nullptr, nullptr);  // the bus goes with this backend
    Mix_HaltChannel(-1);
    chunks_.clear();  // chunks must go before the device closes
    Mix_CloseAudio();
  }
  if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunk(const AudioClip& clip) {
  if (clip.file.empty()) return nullptr;
  const std::string key = clip.file.string();
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.get();
  ChunkPtr loaded(Mix_LoadWAV(key.c_str()));
  if (!loaded) log::warning("sound: cannot read the clip \"" + clip.name + "\" (" + key + "): " + Mix_GetError());
  return chunks_.emplace(key, std::move(loaded)).first->second.get();
}

int MixerAudioBackend::freeChannel() const {
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i)
    if (!Mix_Playing(i)) return i;
  return -1;
}

template <class Fn>
void MixerAudioBackend::forEachChannel(int32_t source, Fn&& fn) const {
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    const Channel& c = channels_[static_cast<size_t>(i)];
    if (c.owned && c.source == source) fn(i, c);
  }
}

void MixerAudioBackend::play(int32_t source, const AudioClip& clip, float volume, bool loop, bool main) {
  Mix_Chunk* sound = chunk(clip);
  if (!sound) return;
  const int ch = freeChannel();
  if (ch < 0) return;  // every channel busy: this sound is skipped rather than cutting another
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, sound, loop ? -1 : 0) < 0) return;
  channels_[static_cast<size_t>(ch)] = {true, source, main};
}

void MixerAudioBackend::start(int32_t source, const AudioClip& clip, float volume, bool loop) {
  if (!open_) return;
  forEachChannel(source, [this](int ch, const Channel& c) {
    if (c.main) {
      Mix_HaltChannel(ch);
      channels_[static_cast<size_t>(ch)].owned = false;
    } else {
      Mix_Resume(ch);  // a fresh play un-pauses the source's one-shots too
    }
  });
  play(source, clip, volume, loop, true);
}

void MixerAudioBackend::playOneShot(int32_t source, const AudioClip& clip, float volume) {
  if (open_) play(source, clip, volume, false, false);
}

void MixerAudioBackend::stop(int32_t source) {
  if (!open_) return;
  forEachChannel(source, [this](int ch, const Channel&) {
    Mix_HaltChannel(ch);
    channels_[static_cast<size_t>(ch)].owned = false;
  });
}

void MixerAudioBackend::pause(int32_t source) {
  if (!open_) return;
  // SDL_mixer marks a paused channel with the tick count of the pause, so a pause at tick 0
  // (the first millisecond after the audio system started) would not hold.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  forEachChannel(source, [](int ch, const Channel&) { Mix_Pause(ch); });
}

void MixerAudioBackend::resume(int32_t source) {
  if (open_) forEachChannel(source, [](int ch, const Channel&) { Mix_Resume(ch); });
}

void MixerAudioBackend::setVolume(int32_t source, float volume) {
  if (open_) forEachChannel(source, [volume](int ch, const Channel&) { Mix_Volume(ch, mixVolume(volume)); });
}

int MixerAudioBackend::channelsPlaying(int32_t source) const {
  int n = 0;
  if (open_) forEachChannel(source, [&n](int ch, const Channel&) { n += Mix_Playing(ch) ? 1 : 0; });
  return n;
}

bool MixerAudioBackend::isPaused(int32_t source) const {
  int sounding = 0, paused = 0;
  if (open_)
    forEachChannel(source, [&](int ch, const Channel&) {
      if (!Mix_Playing(ch)) return;
      ++sounding;
      paused += Mix_Paused(ch) ? 1 : 0;
    });
  return sounding > 0 && paused == sounding;
}

}  // namespace engine::sdl
