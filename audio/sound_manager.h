#pragma once
// Plays narration clips and sound effects by id on its object's audio source.

#include <cstdint>
#include <memory>
#include <vector>

#include "missions/mission_complete_animation.h"
#include "platform/component.h"
#include "platform/media.h"
#include "platform/object.h"
#include "platform/scene_object.h"

class SoundManager : public engine::ComponentOf<SoundManager> {
 public:
  bool isSoundActive = true;       // sound switch: while false nothing is requested
  bool missionCompleted = false;   // the mission-complete narration is due when the mini-map closes
  std::vector<int32_t> requested;  // ids asked for so far, in order (clips are not wired yet)
  engine::Ref<engine::SceneObject> orbo;  // the flight's guide, given by its animation manager
  engine::Ref<MissionCompleteAnimation> comp;  // set: narrations animate the guide
  std::shared_ptr<const engine::AnimationSet> anim1, anim2, anim3, anim4;  // the guide's gestures by id

  /// Asks for the clip of `soundId`; nothing sounds yet, the request is only recorded.
  void PlaySound(int32_t soundId);
  /// Stops the clip on this object's audio source.
  void StopSound();
  /// The audio source on this object that plays the clips, or null.
  engine::AudioSource* audioSource() const { return getComponent<engine::AudioSource>(); }
};
