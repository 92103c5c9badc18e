#pragma once
// Plays short sound effects by id on a second audio source.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "game/audio/sound_ids.h"

namespace engine {
struct AudioClip;
}

// The workshop's button clicks are a random pick among the pops and plucks: ids First up to End.
inline constexpr int32_t kButtonSoundsFirst = sound_id::other::kPopC;
inline constexpr int32_t kButtonSoundsEnd = sound_id::other::kPluckG + 1;

class OtherSounds : public engine::ComponentOf<OtherSounds> {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> sounds;  // clips by effect id
  bool isSoundActive = true;                                // sound switch: while false requests are dropped

  /// Plays effect `soundId` at its volume, cutting off the effect before it.
  void PlaySound(int32_t soundId);

 private:
  std::vector<int32_t> missingReported_;  // ids already logged as having no clip
};
