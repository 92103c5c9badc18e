#pragma once
// Plays narration clips and sound effects by id on its object's audio source.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/media.h"

class SoundManager : public engine::ComponentOf<SoundManager> {
 public:
  bool isSoundActive = true;       // sound switch: while false nothing is requested
  bool missionCompleted = false;   // the mission-complete narration is due when the mini-map closes
  std::vector<int32_t> requested;  // ids asked for so far, in order (clips are not wired yet)

  /// Asks for the clip of `soundId`; nothing sounds yet, the request is only recorded.
  void PlaySound(int32_t soundId);
  /// Stops the clip on this object's audio source.
  void StopSound();
  /// The audio source on this object that plays the clips, or null.
  engine::AudioSource* audioSource() const { return getComponent<engine::AudioSource>(); }
};
