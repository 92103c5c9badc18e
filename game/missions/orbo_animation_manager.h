#pragma once
// Moves the narrating guide character in and out of view while a narration plays, and
// parks it out of view when the mini-map opens.

#include <memory>

#include "game/core/flight_views.h"
#include "game/flight/camera.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {
struct AnimationSet;
}

class OrboAnimationManager : public engine::ComponentOf<OrboAnimationManager>, public NarrationGuide {
 public:
  engine::Ref<engine::SceneObject> orbo;              // the guide; child 0 plays its gestures
  engine::Ref<engine::SceneObject> orboFinalLerpPos;  // where the guide stands while speaking
  engine::Ref<engine::SceneObject> orboStarLerpPos;   // where the guide waits out of view
  engine::Ref<PinchZoom> pinchzoom;

  /// Slide-in and slide-out take this long (scaled time).
  static constexpr float kSlideSeconds = 1.0f;

  /// Gives the guide to the flight's narration player.
  void onFirstActive() override;
  /// Holds the guide on its speaking marker while it is parked there.
  void onFrame() override;
  /// A narration with the guide starts: the guide takes the gestures `anim` and slides in.
  void ActivateOrbo(const std::shared_ptr<const engine::AnimationSet>& anim) override;
  /// The narration is about to end: the guide slides out.
  void DisableOrbo() override;
  /// The mini-map opens: the guide is gone at once, back at its waiting place.
  void CloseOrbo();
  /// Slide-in done: the guide is held at its speaking place.
  void SnapOrbo();
  /// Slide-out done: the guide hides.
  void OrboBye();
  /// True while the guide is held at its speaking place.
  bool snapped() const { return snap; }
  void listFields(engine::Fields& fields) override;

 private:
  bool snap = false;
};
