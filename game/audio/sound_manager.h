#pragma once
// Plays narration clips and sound effects by id on its object's audio source, counts coin and
// obstacle requests for the cheering effects, and moves the guide character while it talks.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class AudioSource;
struct AnimationSet;
struct AudioClip;
class SceneObject;
}  // namespace engine
class OtherSounds;

class SoundManager : public engine::ComponentOf<SoundManager> {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> sounds;  // clips by sound id
  bool isSoundActive = true;                                // sound switch: while false requests are dropped
  engine::Ref<engine::Component> comp;                      // the MissionCompleteAnimation; set: narrations animate the guide
  engine::Ref<engine::SceneObject> orbo;                    // the flight's guide, given by its animation manager
  engine::Ref<engine::SceneObject> orboStart;               // the menu's guide "Start_00060"
  bool missionCompleted = false;                            // the completion narration is due when the mini-map closes
  engine::Fresh<engine::RoutineHandle> narrationRoutine;    // the narration routine started last
  engine::Ref<engine::SceneObject> orboFinalLerpPos;        // menu marker "final": where the menu guide talks
  engine::Ref<engine::SceneObject> orboStarLerpPos;         // menu marker "start": where the menu guide waits
  std::shared_ptr<const engine::AnimationSet> anim1, anim2, anim3, anim4;  // the guide's gestures by id
  engine::Ref<engine::SceneObject> button;                  // "SoundButton", found by ChangeSound
  int32_t x = 0;                                            // obstacle requests counted
  int32_t y = 0;                                            // coin requests counted
  bool s = false;                                           // true: PlaySound leaves the volume alone
  bool k = false;                                           // true: coins and obstacles play their clips uncounted

  /// Takes the sound switch from the persistent player on "Sound".
  void onCreated() override;
  /// Forgets the narration routine the engine stops with the object.
  void onDisabled() override;
  /// Plays the clip of `soundId` with its volume, counted effects and guide animation. A spoken
  /// line asked for while another player speaks waits for it; a cheer then is dropped.
  void PlaySound(int32_t soundId);
  /// Starts a line that waited for another voice, once that voice is done.
  void onFrame() override;
  /// Stops the clip and the narration routine; in "Menu" the menu guide walks back.
  void StopSound();
  /// Plays the current clip again from the start, without the guide.
  void Replay();
  /// Flips the sound switch and the off mark of "SoundButton"; nothing is stored or stopped.
  void ChangeSound();

  /// The audio source on this object that plays the clips, or null.
  engine::AudioSource* audioSource() const;
  /// True while a guide is out for the current narration (from PlaySound until it is sent away).
  bool guideSpeaking() const { return guide_ != Guide::None; }
  /// The guide out for the current narration: the flight's `orbo` or the menu's `orboStart`, else null.
  engine::SceneObject* speakingGuide() const;

  void listFields(engine::Fields& fields) override;

 private:
  enum class Guide { None, Flight, Menu };
  struct WaitingLine {
    int32_t id;
    double since;  // real seconds
  };
  void speak(int32_t soundId);
  void tick();
  engine::Routine Wait(std::shared_ptr<engine::AudioClip> clip);
  engine::Routine Wait2(std::shared_ptr<engine::AudioClip> clip);
  OtherSounds* countedEffects() const;
  void findMenuMarkers();
  void moveMenuGuideTo(const engine::SceneObject* marker);
  void sendGuideAway();
  void endNarrationRoutine();

  Guide guide_ = Guide::None;
  std::optional<WaitingLine> waitingLine_;  // the line waiting for another voice to end
  std::vector<int32_t> missingReported_;  // ids already logged as having no clip
};
