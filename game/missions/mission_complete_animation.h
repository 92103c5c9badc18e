#pragma once
// The mission-complete celebration: a burst and a title grow from nothing whenever it shows,
// and collapse to nothing whenever it hides.

#include "game/flight/camera.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class MissionCompleteAnimation : public engine::ComponentOf<MissionCompleteAnimation> {
 public:
  float textScaleSize = 1;    // the title's final x and y scale
  float effectScaleSize = 1;  // the burst's final x and y scale
  engine::Ref<engine::SceneObject> orboObjects;
  engine::Ref<engine::SceneObject> orbo;
  engine::Ref<engine::SceneObject> rocketLerp1, rocketLerp2;
  engine::Ref<engine::SceneObject> orboLerpFinalPos, orboLerpStartPos;
  engine::Ref<PinchZoom> pinchzoom;

  /// Takes the burst (child 0) and the title (child 1).
  void onCreated() override;
  void onEnabled() override { StartAniamtion(); }
  void onDisabled() override { DisableAnimation(); }
  /// Grows the burst and the title.
  void StartAniamtion();
  /// Sets both back to nothing, ready for the next celebration.
  void DisableAnimation();
  void listFields(engine::Fields& fields) override;

 private:
  engine::Ref<engine::SceneObject> textImage;
  engine::Ref<engine::SceneObject> effectImage;
  engine::Ref<engine::SceneObject> rocket1, rocket2;
};
