/*
 * Finds two children by fixed position on creation, grows them by tween to their set sizes, and
 * drops them to zero scale so that a later start can grow them again.
 */
#include "missions/mission_complete_animation.h"

#include "flight/camera.h"
#include "flight/child_layout.h"
#include "platform/tween.h"

void MissionCompleteAnimation::onCreated() {
  effectImage = object().child(MissionCompletedCanvasChild::Burst);
  textImage = object().child(MissionCompletedCanvasChild::Panel);
}

void MissionCompleteAnimation::StartAniamtion() {
  if (engine::SceneObject* effect = effectImage.get())
    engine::tween::scaleTo(*effect, {.x = effectScaleSize, .y = effectScaleSize});
  if (engine::SceneObject* title = textImage.get()) engine::tween::scaleTo(*title, {.x = textScaleSize, .y = textScaleSize});
}

void MissionCompleteAnimation::DisableAnimation() {
  for (engine::SceneObject* o : {effectImage.get(), textImage.get()})
    if (o) o->setLocalScale({0, 0, 0});
}

void MissionCompleteAnimation::remapRefs(const engine::RefRemap& remap) {
  // A reference field added to the class needs an entry here, or a copied hierarchy would keep
  // pointing at the original's object.
  for (auto* ref : {&orboObjects, &orbo, &rocketLerp1, &rocketLerp2, &orboLerpFinalPos, &orboLerpStartPos, &textImage,
                    &effectImage, &rocket1, &rocket2})
    remap.apply(*ref);
  remap.apply(pinchzoom);
}
