/*
 * Runs at most once per set flag: each child present at the start serves as a marker, and a copy
 * of the template takes over its local position and angles. The marker's name then picks the
 * copy's type.
 */
#include "game/world/tetstt.h"

#include "engine/engine.h"
#include "game/world/object_type.h"

void Tetstt::onFirstActive() {
  if (!s) return;
  // Cleared before the template is looked up, so an empty slot uses up the request too.
  s = false;
  engine::SceneObject* templateSlot = slot.get();
  if (!templateSlot) return;
  // The copies are added after the markers, so only the markers present now are visited.
  const int markers = object().childCount();
  for (int i = 0; i < markers; ++i) {
    const engine::SceneObject* marker = object().child(i);
    engine::SceneObject& copy = engine().instantiate(*templateSlot, &object());
    copy.setLocalPosition(marker->localPosition());
    copy.setLocalEulerAngles(marker->localEulerAngles());
    if (ObjectType* kind = copy.getComponent<ObjectType>()) {
      // Under other marker names the copy keeps the type it came with.
      if (marker->name() == "o")
        kind->type = 5;
      else if (marker->name() == "n")
        kind->type = 1;
    }
    copy.setName("object slot");
  }
}
