/*
 * Finds two children once at creation, starts a scale tween on each when the component is enabled,
 * and zeroes both when it is disabled.
 */
#include "game/missions/mission_complete_animation.h"

#include "game/flight/camera.h"
#include "game/flight/child_layout.h"
#include "engine/tween.h"

void MissionCompleteAnimation::onCreated() {
  effectImage = object().child(MissionCompletedCanvasChild::Burst);
  // MissionManager switches this same child off on a revisit; its scale is tweened here
  // regardless.
  textImage = object().child(MissionCompletedCanvasChild::Panel);
}

void MissionCompleteAnimation::StartAniamtion() {
  // The z scale is left out of both tweens, so it keeps the 0 that DisableAnimation sets.
  if (engine::SceneObject* effect = effectImage.get())
    engine::tween::scaleTo(*effect, {.x = effectScaleSize, .y = effectScaleSize});
  if (engine::SceneObject* title = textImage.get()) engine::tween::scaleTo(*title, {.x = textScaleSize, .y = textScaleSize});
}

// Sets the scale directly, without a tween, so the next enabling starts from zero however far the
// growth had got.
void MissionCompleteAnimation::DisableAnimation() {
  for (engine::SceneObject* o : {effectImage.get(), textImage.get()})
    if (o) o->setLocalScale({0, 0, 0});
}

void MissionCompleteAnimation::listFields(engine::Fields& fields) {
  // Only the burst and the title are animated here, and both are found at creation.
  fields.ref("orboObjects", orboObjects)
      .ref("orbo", orbo)
      .ref("rocketLerp1", rocketLerp1)
      .ref("rocketLerp2", rocketLerp2)
      .ref("orboLerpFinalPos", orboLerpFinalPos)
      .ref("orboLerpStartPos", orboLerpStartPos)
      .ref("pinchzoom", pinchzoom)
      .ref("textImage", textImage)
      .ref("effectImage", effectImage)
      .ref("rocket1", rocket1)
      .ref("rocket2", rocket2);
}
