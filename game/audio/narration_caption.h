#pragma once
// Shows the line of the narration that plays in a speech bubble a parent can read aloud:
// over the guide's head while the guide speaks it, else at the bottom centre of the screen.

#include <map>
#include <memory>
#include <string>

#include "game/audio/sound_manager.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace engine {
struct AudioClip;
}  // namespace engine

class NarrationCaption : public engine::ComponentOf<NarrationCaption> {
 public:
  engine::Ref<SoundManager> soundManager;      // whose narrations are shown; empty: the one on "Sound"
  std::map<std::string, std::string> lines;    // the line of each spoken clip, by clip name
  engine::Ref<engine::SceneObject> bubble;     // the bubble, on a screen-space canvas
  engine::Ref<engine::Text> text;              // the bubble's text
  float bubbleWidth = 520;                     // canvas units, to keep the bubble on screen
  float bubbleHeight = 190;
  float bottomMargin = 40;                     // canvas units between the screen's bottom and the bubble

  /// Follows the narration: shows, moves or hides the bubble.
  void onFrame() override;
  /// True while the bubble is shown.
  bool showing() const;

  void listFields(engine::Fields& fields) override;

 private:
  void hide();
  void place(const engine::SceneObject* guide);

  std::shared_ptr<engine::AudioClip> clip_;  // the clip the bubble follows
  float lastTime_ = 0;                       // its play position last frame (a restart goes back)
  bool hadGuide_ = false;                    // the guide spoke this clip
  bool guideLeft_ = false;                   // ... and has left: the bubble went with it
};
