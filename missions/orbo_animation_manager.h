#pragma once
// Moves the narrating guide character in and out of view.

#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene_object.h"

class OrboAnimationManager : public engine::ComponentOf<OrboAnimationManager> {
 public:
  engine::Ref<engine::SceneObject> orbo;              // the guide character
  engine::Ref<engine::SceneObject> orboFinalLerpPos;  // where the guide stands while speaking
  engine::Ref<engine::SceneObject> orboStarLerpPos;   // where the guide waits out of view

  /// Keeps the references pointing into a copied hierarchy.
  void remapRefs(const engine::RefRemap& remap) override {
    remap.apply(orbo);
    remap.apply(orboFinalLerpPos);
    remap.apply(orboStarLerpPos);
  }
};
