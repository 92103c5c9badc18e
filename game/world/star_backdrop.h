#pragma once
// The starry sky behind a flight: scenery, not part of the random field. Its stars ride with
// the camera in layers that drift slower the farther they are, wrap round the view so it is
// full at any speed, keep their size on screen at any zoom, and twinkle gently.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/media.h"

namespace engine {
class Camera;
}  // namespace engine

class StarBackdrop : public engine::ComponentOf<StarBackdrop> {
 public:
  struct BackdropStar {
    engine::Vec2 at;        // place in the sky's tile, 0..1 across and up
    float size = 0.3f;      // world units at the reference view size
    engine::Rgba tint{1, 1, 1, 1};
    int depth = 0;          // index into `drift`
    float twinkle = 0;      // share of its brightness a twinkle takes away, 0..1
    float twinkleRate = 1;  // radians a second
    float phase = 0;        // radians
  };

  std::vector<BackdropStar> stars;  // the scatter on this object gets one point per star, in order
  std::vector<float> drift;         // per depth: how far a layer drifts on screen for the foreground's unit
  float referenceHalfHeight = 20;   // the camera's half view height at which sizes are as given
  // The sky's tile in view heights: wide enough for the widest window, a margin beyond each edge.
  float tileAspect = 2.4f;
  float margin = 0.15f;

  /// Moves the layers for the camera this object rides on (its parent's, else the main one); the
  /// scatter's points follow when they are read.
  void onFrame() override;
  void onDisabled() override;

  /// Brightness steps: a twinkle moves in these, so the renderer's tinted copies are reused.
  static constexpr int kBrightnessSteps = 8;

 private:
  engine::Camera* viewingCamera();
  void fill(std::vector<engine::SpriteScatter::Point>& points) const;

  std::vector<engine::Vec2> offsets_;  // per depth: how far the layer has drifted, in view heights
  engine::Vec2 lastCamera_;
  bool started_ = false;
  // This frame's view, kept for placing the points when they are read.
  float now_ = 0;          // seconds of real time, within the hour
  engine::Vec2 tile_;      // the sky's tile in view heights
  float viewHeight_ = 0;   // world units
  float grow_ = 1;         // star size over its size at the reference view
};
