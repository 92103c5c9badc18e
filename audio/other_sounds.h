#pragma once
// Plays short sound effects by id on a second audio source.

#include <cstdint>
#include <vector>

#include "platform/component.h"

class OtherSounds : public engine::ComponentOf<OtherSounds> {
 public:
  bool isSoundActive = true;       // sound switch: while false nothing is requested
  std::vector<int32_t> requested;  // effect ids asked for so far, in order (clips are not wired yet)

  /// Asks for the effect `soundId`; nothing sounds yet, the request is only recorded.
  void PlaySound(int32_t soundId);
};
