/*
 * Plays the clips of audio sources on SDL2_mixer channels and runs the mixed sound through a
 * MixBus. Until openDevice() has run, requests go into waiting_, where later calls can still
 * change or remove them; openDevice() then replays the queue through play(). From then on
 * channels_ records which source owns a mixer channel, and the per-source calls act on the
 * channels found there. If opening fails, later requests do nothing. The library's functions are
 * reached through mix(), which must not be used before a device is open.
 */
#include "platform/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "platform/shared_library.h"

namespace engine::sdl {

namespace {

constexpr int kChannels = 32;
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// MIX_MAX_VOLUME is 128, so a volume of 0.5 gives 64.
int mixVolume(float volume) { return static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)); }

// SDL2_mixer's calls, from the library opened with the device: the game starts without loading
// it, nor the music decoders (and their own libraries) it is linked with.
#define SPACEGAME_MIXER_CALLS(X) \
  X(openAudio, Mix_OpenAudio) \
  X(closeAudio, Mix_CloseAudio) \
  X(allocateChannels, Mix_AllocateChannels) \
  X(querySpec, Mix_QuerySpec) \
  X(setPostMix, Mix_SetPostMix) \
  X(loadWav, Mix_LoadWAV_RW) \
  X(freeChunk, Mix_FreeChunk) \
  X(playChannel, Mix_PlayChannelTimed) \
  X(haltChannel, Mix_HaltChannel) \
  X(playing, Mix_Playing) \
  X(volume, Mix_Volume) \
  X(pause, Mix_Pause) \
  X(resume, Mix_Resume) \
  X(paused, Mix_Paused)

struct Mixer {
  SPACEGAME_MIXER_CALLS(ENGINE_LIBRARY_FIELD)
};

bool findMixerCalls(void* library, const char* soname, Mixer& calls, std::string& why) {
  bool found = true;
  SPACEGAME_MIXER_CALLS(ENGINE_LIBRARY_FIND)
  return found;
}
#undef SPACEGAME_MIXER_CALLS

Mixer openMixer(std::string& why) {
  Mixer m;
  void* library = openSharedLibrary(kMixerLibrary, why);
  if (!library) return m;
  const bool all = findMixerCalls(library, kMixerLibrary, m, why);
  // mixer() tests openAudio alone, so clearing it rejects the whole table when even one call is
  // missing.
  if (!all) m.openAudio = nullptr;  // stays loaded: a second try would fail the same way
  return m;
}

// SDL2_mixer, opened once for the process; null, with `why`, when it cannot be.
const Mixer* mixer(std::string& why) {
  // Must be declared before m, whose initializer writes the reason into it; later calls return the
  // same reason without another try.
  static std::string failure;
  static const Mixer m = openMixer(failure);
  why = failure;
  return m.openAudio ? &m : nullptr;
}

// Only ever called once a device is open, so the library is there.
const Mixer& mix() {
  std::string unused;
  return *mixer(unused);
}

}  // namespace

void MixerAudioBackend::ChunkFree::operator()(Mix_Chunk* c) const { mix().freeChunk(c); }

MixerAudioBackend::MixerAudioBackend(MixLevels levels, Open when) : levels_(levels) {
  if (when == Open::Now) openDevice();
}

void MixerAudioBackend::openDevice() {
  if (tried_) return;
  // Set before the outcome is known: a failed open is not tried again, and the sounds that were
  // waiting are dropped with the local queue.
  tried_ = true;
  std::vector<Waiting> waiting = std::move(waiting_);
  waiting_.clear();
  std::string why;
  const Mixer* m = mixer(why);
  if (!m) {
    log::warning("sound: " + why + "; playing silently");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("sound: no audio system (") + SDL_GetError() + "); playing silently");
    return;
  }
  // Remembered apart from open_, so the destructor also shuts the subsystem down when the device
  // itself could not be opened.
  audioSubsystem_ = true;
  if (m->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::warning(std::string("sound: no audio device (") + Mix_GetError() + "); playing silently");
    return;
  }
  open_ = true;
  channels_.resize(static_cast<size_t>(m->allocateChannels(kChannels)));
  int rate = 0, outputs = 0;
  Uint16 format = 0;
  // The bus works on signed 16-bit samples in native byte order, and takes the rate and channel
  // count the device reports, which can differ from those asked for.
  if (m->querySpec(&rate, &format, &outputs) == 1 && format == AUDIO_S16SYS) {
    bus_ = std::make_unique<MixBus>(rate, outputs, levels_.makeUpDb, levels_.ceilingDbtp);
    m->setPostMix(&MixerAudioBackend::postMix, bus_.get());
  } else {
    log::warning("sound: the device's sample format has no limiter; playing without make-up gain");
  }
  // What was asked to play meanwhile starts now, from its beginning, held as it was asked.
  for (const Waiting& w : waiting) {
    const int ch = play(w.source, w.clip, w.volume, w.loop, w.main);
    // Pausing the whole source is right here: pause() marks every waiting sound of a source at
    // once, so the ones queued before a paused one are paused too, and one queued after the pause
    // starts later, on a channel of its own.
    if (ch >= 0 && w.paused) pause(w.source);
  }
  // Comes after the replay because starting a sound on a channel clears that channel's pause.
  if (held_) holdAll(true);
}

void MixerAudioBackend::postMix(void* bus, uint8_t* stream, int bytes) {
  auto* b = static_cast<MixBus*>(bus);
  // Bytes to frames: 4096 bytes of stereo are 2048 samples, or 1024 frames.
  b->process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t) / b->channels());
}

MixerAudioBackend::~MixerAudioBackend() {
  if (open_) {
    mix().setPostMix(nullptr, nullptr);  // the bus goes with this backend
    mix().haltChannel(-1);
    chunks_.clear();  // chunks must go before the device closes
    mix().closeAudio();
  }
  if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunk(const AudioClip& clip) {
  if (clip.file.empty()) return nullptr;
  const std::string key = clip.file.string();
  // A file that could not be read is found here as null, so it is warned about once and not read
  // again.
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.get();
  std::unique_ptr<Mix_Chunk, ChunkFree> loaded(mix().loadWav(SDL_RWFromFile(key.c_str(), "rb"), 1));
  if (!loaded) log::warning("sound: cannot read the clip \"" + clip.name + "\" (" + key + "): " + Mix_GetError());
  return chunks_.emplace(key, std::move(loaded)).first->second.get();
}

// The mixer counts a paused channel as playing, so a paused sound keeps its channel.
int MixerAudioBackend::freeChannel() const {
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i)
    if (!mix().playing(i)) return i;
  return -1;
}

// Ownership outlasts the sound: a channel whose clip ended stays owned until play() gives it away,
// so fn may be handed silent channels and must check playing() where that matters.
template <class Fn>
void MixerAudioBackend::forEachChannel(int32_t source, Fn&& fn) const {
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    const Channel& c = channels_[static_cast<size_t>(i)];
    if (c.owned && c.source == source) fn(i, c);
  }
}

template <class Fn>
void MixerAudioBackend::forEachWaiting(int32_t source, Fn&& fn) {
  for (Waiting& w : waiting_)
    if (w.source == source) fn(w);
}

int MixerAudioBackend::play(int32_t source, const AudioClip& clip, float volume, bool loop, bool main) {
  Mix_Chunk* sound = chunk(clip);
  if (!sound) return -1;
  const int ch = freeChannel();
  if (ch < 0) return -1;  // every channel busy: this sound is skipped rather than cutting another
  // A channel keeps its last volume, so it is set before playing; otherwise the first samples
  // could sound at the previous sound's level.
  mix().volume(ch, mixVolume(volume));
  if (mix().playChannel(ch, sound, loop ? -1 : 0, -1) < 0) return -1;
  channels_[static_cast<size_t>(ch)] = {true, source, main};
  return ch;
}

void MixerAudioBackend::start(int32_t source, const AudioClip& clip, float volume, bool loop) {
  if (!tried_) {
    // At most one main clip waits per source, since a new one replaces it; its one-shots stay
    // queued.
    std::erase_if(waiting_, [source](const Waiting& w) { return w.source == source && w.main; });
    forEachWaiting(source, [](Waiting& w) { w.paused = false; });
    waiting_.push_back({source, clip, volume, loop, true});
    return;
  }
  if (!open_) return;
  // Halting first also frees the channel, so a source can restart its clip when every channel is
  // busy.
  forEachChannel(source, [this](int ch, const Channel& c) {
    if (c.main) {
      mix().haltChannel(ch);
      channels_[static_cast<size_t>(ch)].owned = false;
    } else {
      mix().resume(ch);  // a fresh play un-pauses the source's one-shots too
    }
  });
  play(source, clip, volume, loop, true);
}

void MixerAudioBackend::playOneShot(int32_t source, const AudioClip& clip, float volume) {
  if (!tried_) waiting_.push_back({source, clip, volume, false, false});
  else if (open_) play(source, clip, volume, false, false);
}

void MixerAudioBackend::stop(int32_t source) {
  if (!tried_) std::erase_if(waiting_, [source](const Waiting& w) { return w.source == source; });
  if (!open_) return;
  forEachChannel(source, [this](int ch, const Channel&) {
    mix().haltChannel(ch);
    channels_[static_cast<size_t>(ch)].owned = false;
  });
}

void MixerAudioBackend::pause(int32_t source) {
  if (!tried_) forEachWaiting(source, [](Waiting& w) { w.paused = true; });
  if (!open_) return;
  // SDL_mixer marks a paused channel with the tick count of the pause, so a pause at tick 0
  // (the first millisecond after the audio system started) would not hold.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  forEachChannel(source, [](int ch, const Channel&) { mix().pause(ch); });
}

void MixerAudioBackend::resume(int32_t source) {
  if (!tried_) forEachWaiting(source, [](Waiting& w) { w.paused = false; });
  if (open_) forEachChannel(source, [](int ch, const Channel&) { mix().resume(ch); });
}

void MixerAudioBackend::setVolume(int32_t source, float volume) {
  if (!tried_) forEachWaiting(source, [volume](Waiting& w) { w.volume = volume; });
  if (open_) forEachChannel(source, [volume](int ch, const Channel&) { mix().volume(ch, mixVolume(volume)); });
}

void MixerAudioBackend::holdAll(bool hold) {
  held_ = hold;
  if (!open_) return;
  if (hold) {
    while (SDL_GetTicks() == 0) SDL_Delay(1);  // as in pause()
    mix().pause(-1);
  } else {
    mix().resume(-1);
  }
}

int MixerAudioBackend::channelsPlaying(int32_t source) const {
  int n = 0;
  if (!tried_)
    for (const Waiting& w : waiting_) n += w.source == source ? 1 : 0;
  if (open_) forEachChannel(source, [&n](int ch, const Channel&) { n += mix().playing(ch) ? 1 : 0; });
  return n;
}

bool MixerAudioBackend::isPaused(int32_t source) const {
  int sounding = 0, paused = 0;
  if (!tried_)
    for (const Waiting& w : waiting_)
      if (w.source == source) {
        ++sounding;
        paused += w.paused ? 1 : 0;
      }
  if (open_)
    forEachChannel(source, [&](int ch, const Channel&) {
      // A finished one-shot may still be owned. Counted, it would make a source with its clip
      // paused look unpaused: 2 sounding against 1 paused.
      if (!mix().playing(ch)) return;
      ++sounding;
      paused += mix().paused(ch) ? 1 : 0;
    });
  return sounding > 0 && paused == sounding;
}

}  // namespace engine::sdl
