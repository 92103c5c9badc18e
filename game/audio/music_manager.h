#pragma once
// Background music on "Music": clip 0, its switch, a volume that follows the scene, and room
// made for the guide's voice.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
struct AudioClip;
class SceneObject;
}  // namespace engine

class MusicManager : public engine::ComponentOf<MusicManager> {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> musics;  // music clips; only clip 0 is played
  bool isMusicActive = true;                                // music switch
  engine::Ref<engine::SceneObject> button;                  // the music button (not read here)

  /// Plays music `soundId` from its start, unless music is switched off.
  void PlaySound(int32_t soundId);
  /// Stops the music.
  void StopSound();
  /// Eases the volume towards the scene's level: quiet in "Menu" and "Profiles", silent on "Ramp", 0.12 elsewhere.
  void onPhysicsStep() override;
  /// Ducks the music 6 dB while a voice speaks, with a gain of its own so the volume follow goes on.
  void onFrame() override;

  void listFields(engine::Fields& fields) override;

 private:
  std::vector<int32_t> missingReported_;  // ids already logged as having no clip
};
