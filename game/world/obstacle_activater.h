#pragma once
// Fills object slots from pools while the rocket's trigger area touches them and empties
// them again when it leaves, so only the slots near the rocket hold anything.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class ObstacleActivater : public engine::ComponentOf<ObstacleActivater> {
 public:
  std::vector<engine::Ref<engine::SceneObject>> objectsParent;  // pool containers by slot type
  std::vector<engine::Ref<engine::SceneObject>> activeObjects;  // placed objects, oldest first

  /// Puts a random object of the slot's pool into the slot, active, at its origin.
  void PullObject(engine::SceneObject& slot);
  /// Sends the slot's only child back to its pool; a slot without exactly one child is left alone.
  void ClearSingleActiveObject(engine::SceneObject& slot);
  /// Sends placed objects back to their pools, looking at the head of `activeObjects` each time.
  void ClearAllActiveObjects();

  /// A slot touching the trigger area gets filled.
  void onTriggerEnter(engine::Collider& other) override;
  /// A slot leaving the trigger area gets emptied.
  void onTriggerExit(engine::Collider& other) override;
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

 private:
  void ReturnToPool(engine::SceneObject& placed, engine::SceneObject& slot);
};
