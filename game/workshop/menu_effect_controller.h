#pragma once
// Rocks a child drops into the menu by tapping; they fall into a trigger area that removes them.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class MenuEffectController : public engine::ComponentOf<MenuEffectController> {
 public:
  engine::Ref<engine::SceneObject> rock;    // template of a falling rock (body and sprite)
  engine::Ref<engine::SceneObject> rocks;   // holds the dropped rocks
  engine::Ref<engine::SceneObject> bottom;  // taps below its height drop nothing

  /// Drops a rock where the pointer went down.
  void onFrame() override;
  /// A rock fell into the area: it goes.
  void onTriggerEnter(engine::Collider& other) override;
  void listFields(engine::Fields& fields) override;
};
