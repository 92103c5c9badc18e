#pragma once
// A teleporter effect around a store item: it appears, shows, flies off and comes back.

#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class StoreEffectController : public engine::ComponentOf<StoreEffectController> {
 public:
  int32_t itemStatus = 0;  // 0 idle, 1 started, 2 shown, 3 moving
  engine::Ref<engine::SceneObject> teleporter;  // carries a particle effect
  engine::Ref<engine::SceneObject> item;        // carries a TweenEvent played when the teleporter starts
  engine::Ref<engine::SceneObject> line;        // turned over by flipItem
  engine::Vec3 startPos;                        // the teleporter's place when the scene starts
  float angle = 180;                            // degrees the next flip adds; the sign alternates

  /// Remembers where the teleporter starts.
  void onFirstActive() override;
  void startTeleporter();
  void visibleTeleporter();
  void moveTeleporter();
  /// The teleporter's flight has ended: it goes home and rests.
  void restartTeleporter();
  void flipItem();
  void listFields(engine::Fields& fields) override;

 private:
  void playRandomSound();
};
