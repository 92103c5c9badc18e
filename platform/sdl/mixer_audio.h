#pragma once
// The sound backend: audio sources play their clips' WAV files through SDL2_mixer.
// Without an audio device (or with a clip file missing) everything stays silent.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media.h"
#include "platform/sdl/mix_bus.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

/// How loud the sum of every sound leaves for the speakers.
struct MixLevels {
  float makeUpDb = 0;       // gain on the sum, over every source's own volume
  float ceilingDbtp = -1;   // the sum's true peak never goes above this
};

class MixerAudioBackend : public AudioBackend {
 public:
  /// Opens the default audio device; when there is none the backend is silent.
  explicit MixerAudioBackend(MixLevels levels = {});
  /// Stops every sound and closes the device.
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  /// True when an audio device is open.
  bool hasDevice() const { return open_; }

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
  Mix_Chunk* chunk(const AudioClip& clip);
  int freeChannel() const;
  void play(int32_t source, const AudioClip& clip, float volume, bool loop, bool main);
  template <class Fn>
  void forEachChannel(int32_t source, Fn&& fn) const;

  static void postMix(void* bus, uint8_t* stream, int bytes);

  bool open_ = false;
  std::unique_ptr<MixBus> bus_;  // touched only on the audio thread once the device runs
  bool audioSubsystem_ = false;
  std::vector<Channel> channels_;
  std::map<std::string, ChunkPtr> chunks_;  // by file; null when the file could not be read
};

}  // namespace engine::sdl
