#pragma once
// Layout helper: turns the marker children "o" and "n" into object slots copied from a template.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class Tetstt : public engine::ComponentOf<Tetstt> {
 public:
  bool s = false;                         // build on the next start
  engine::Ref<engine::SceneObject> slot;  // slot template; carries an ObjectType

  /// Builds one slot per marker child when `s` is set.
  void onFirstActive() override;
  /// Its reference field: read only when `s` is set, so not required.
  void listFields(engine::Fields& fields) override { fields.ref("slot", slot); }
};
