#pragma once
// Shows the line of the narration that plays in a speech bubble a parent can read aloud: beside
// the guide while the guide speaks it, else at an edge of the screen; always where it covers no
// button and as few labels (what a line talks about) as it can, at any size of window.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/sound_manager.h"
#include "engine/component.h"
#include "engine/math.h"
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

  /// A rectangle on the bubble's canvas, in its units.
  struct Box {
    engine::Vec2 min, max;
  };
  /// The bubble's rectangle while it is shown.
  std::optional<Box> bubbleBox() const;
  /// The rectangle `rect` covers on the bubble's canvas, when it is on screen.
  std::optional<Box> boxOf(const engine::RectTransform& rect) const;
  /// The rectangle `object` covers on the bubble's canvas: its interface rectangle, else its
  /// sprite as the main camera shows it; none when it is not on screen.
  std::optional<Box> boxOfObject(const engine::SceneObject& object) const;
  /// True while the bubble shows a line that talks about `object` (its CaptionSubject says so).
  bool talksAbout(const engine::SceneObject& object) const;

  void listFields(engine::Fields& fields) override;

 private:
  void hide();
  void place(const engine::SceneObject* guide);
  std::vector<std::pair<Box, float>> keepOut(const engine::Canvas& canvas) const;  // with their weights

  std::shared_ptr<engine::AudioClip> clip_;  // the clip the bubble follows
  float lastTime_ = 0;                       // its play position last frame (a restart goes back)
  bool hadGuide_ = false;                    // the guide spoke this clip
  bool guideLeft_ = false;                   // ... and has left: the bubble went with it
  struct Placed {
    engine::Vec2 at;  // canvas units
    float scale;
  };
  std::optional<Placed> placed_;  // where the bubble stands while shown, and how large
};
