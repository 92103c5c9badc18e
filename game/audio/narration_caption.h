#pragma once
// Shows the line of the narration that plays in a speech bubble a parent can read aloud: beside
// the guide while the guide speaks it, else at an edge of the screen; always where it covers no
// button and as few labels (what a line talks about) as it can, at any size of window.

#include <array>
#include <cstdint>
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
  /// What the bubble keeps clear, with weights, in the scene's order: each object's rectangle is
  /// worked out again only when what it is made of changed.
  const std::vector<std::pair<Box, float>>& keepOut(const engine::Canvas& canvas);

  std::shared_ptr<engine::AudioClip> clip_;  // the clip the bubble follows
  float lastTime_ = 0;                       // its play position last frame (a restart goes back)
  bool hadGuide_ = false;                    // the guide spoke this clip
  bool guideLeft_ = false;                   // ... and has left: the bubble went with it
  struct Placed {
    engine::Vec2 at;  // canvas units
    float scale;
  };
  std::optional<Placed> placed_;  // where the bubble stands while shown, and how large

  // The bubble stands still over a scene that rarely changes: what it keeps clear and where it
  // stands are worked out again only when what they are made of changed, read from version
  // counters and the setters' values as words (floats by their bits).
  using Words = std::array<uint64_t, 11>;
  struct Considered {  // an object with a subject, a button or a label
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::Canvas> canvas;  // its canvas, found at the engine's hierarchy moves `canvasFor`
    uint64_t canvasFor = ~0ull;
    Words words{};  // what `kept` was worked out from; all 0 while it counts for nothing
    std::optional<std::pair<Box, float>> kept;
  };
  std::vector<Considered> considered_;  // in order of their objects' addresses
  uint64_t consideredAdded_ = ~0ull, consideredDestroyed_ = ~0ull;  // the engine's component counts then
  const void* consideredScene_ = nullptr;                           // and its active scene
  std::array<uint64_t, 7> keepOutFor_{};  // the screen, bubble and canvas the rectangles were worked out on
  uint64_t orderFor_ = ~0ull;             // the engine's hierarchy moves when `order_` was sorted
  std::vector<size_t> order_;             // the kept ones, in the scene's order
  std::vector<std::pair<Box, float>> keepOut_;
  uint64_t keepOutGeneration_ = 0;  // moves each time keepOut_ changes
  std::vector<uint64_t> placeWords_, placeWordsNow_;
  Placed chosen_{};  // what place() chose from placeWords_
};
