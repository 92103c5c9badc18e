#pragma once
// The sound backend: audio sources play their clips' WAV files through SDL2_mixer.
// Without an audio device (or with a clip file missing, or SDL2_mixer itself) everything stays
// silent. SDL2_mixer, and the decoders it brings, are opened with the device, which the window
// opens once its first frame is shown: what sources play before that starts then.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media.h"
#include "platform/sdl/mix_bus.h"

namespace engine::sdl {

/// How loud the sum of every sound leaves for the speakers.
struct MixLevels {
  float makeUpDb = 0;       // gain on the sum, over every source's own volume
  float ceilingDbtp = -1;   // the sum's true peak never goes above this
};

class MixerAudioBackend : public AudioBackend {
 public:
  /// When the device opens: with the backend, or at openDevice().
  enum class Open { Now, Later };
  /// Opens the default audio device, now or later; when there is none the backend is silent.
  explicit MixerAudioBackend(MixLevels levels = {}, Open when = Open::Now);
  /// Stops every sound and closes the device.
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  /// True when an audio device is open.
  bool hasDevice() const { return open_; }
  /// Opens the device (once; later calls do nothing); what was asked to play since starts now.
  void openDevice();
  /// Holds every channel where it is, or lets them all go on.
  void holdAll(bool hold);

  /// Starts the clip on the source's own channel, replacing what that channel played.
  void start(int32_t source, const AudioClip& clip, float volume, bool loop) override;
  /// Plays the clip once on a free channel that belongs to the source.
  void playOneShot(int32_t source, const AudioClip& clip, float volume) override;
  /// Halts every channel of the source.
  void stop(int32_t source) override;
  /// Pauses every channel of the source.
  void pause(int32_t source) override;
  /// Resumes every channel of the source.
  void resume(int32_t source) override;
  /// Sets the volume of every channel of the source.
  void setVolume(int32_t source, float volume) override;

  /// Channels of the source still sounding or paused.
  int channelsPlaying(int32_t source) const;
  /// True when the source has channels and all of them are paused.
  bool isPaused(int32_t source) const;

 private:
  struct Channel {
    bool owned = false;
    int32_t source = 0;
    bool main = false;  // the source's clip, not a one-shot
  };
  struct Waiting {  // asked to play before the device opened
    int32_t source;
    AudioClip clip;
    float volume;
    bool loop;
    bool main;
    bool paused = false;
  };
  struct ChunkFree {
    void operator()(Mix_Chunk* c) const;
  };
  Mix_Chunk* chunk(const AudioClip& clip);
  int freeChannel() const;
  int play(int32_t source, const AudioClip& clip, float volume, bool loop, bool main);
  template <class Fn>
  void forEachWaiting(int32_t source, Fn&& fn);
  template <class Fn>
  void forEachChannel(int32_t source, Fn&& fn) const;

  static void postMix(void* bus, uint8_t* stream, int bytes);

  MixLevels levels_;
  bool tried_ = false;  // openDevice ran
  bool open_ = false;
  bool held_ = false;
  std::vector<Waiting> waiting_;
  std::unique_ptr<MixBus> bus_;  // touched only on the audio thread once the device runs
  bool audioSubsystem_ = false;
  std::vector<Channel> channels_;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;  // by file; null when the file could not be read
};

}  // namespace engine::sdl
