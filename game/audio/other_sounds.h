#pragma once
// Plays short sound effects by id on a second audio source.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {
struct AudioClip;
}

class OtherSounds : public engine::ComponentOf<OtherSounds> {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> sounds;  // clips by effect id
  bool isSoundActive = true;                                // sound switch: while false requests are dropped

  /// Plays effect `soundId` at its volume, cutting off the effect before it.
  void PlaySound(int32_t soundId);

 private:
  std::vector<int32_t> missingReported_;  // ids already logged as having no clip
};
