#include "game/world/obstacle_activater.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics.h"
#include "game/world/object_type.h"

namespace {

// The pool for a slot type, or null when the scene wires none for it.
engine::SceneObject* poolFor(const std::vector<engine::Ref<engine::SceneObject>>& pools, int32_t type) {
  if (type < 0 || static_cast<size_t>(type) >= pools.size()) return nullptr;
  return pools[static_cast<size_t>(type)].get();
}

}  // namespace

void ObstacleActivater::PullObject(engine::SceneObject& slot) {
  const ObjectType* kind = slot.getComponent<ObjectType>();
  if (!kind) return;
  engine::SceneObject* pool = poolFor(objectsParent, kind->type);
  if (!pool || pool->childCount() == 0) return;  // an empty pool leaves the slot empty
  engine::SceneObject* picked = pool->child(engine().random().range(0, pool->childCount()));
  picked->setParent(&slot);
  picked->setLocalPosition({0, 0, 0});
  picked->setLocalEulerAngles({0, 0, 0});
  picked->setActive(true);
  activeObjects.emplace_back(picked);
}

void ObstacleActivater::ClearSingleActiveObject(engine::SceneObject& slot) {
  if (slot.childCount() != 1) return;
  ReturnToPool(*slot.child(0), slot);
}

void ObstacleActivater::ClearAllActiveObjects() {
  const size_t n = activeObjects.size();
  for (size_t i = 0; i < n && !activeObjects.empty(); ++i) {
    engine::SceneObject* head = activeObjects.front().get();
    if (!head) {
      // A destroyed object cannot go home; forget it so the rest can.
      activeObjects.erase(activeObjects.begin());
      continue;
    }
    // Anything no longer sitting in a slot stays at the head and is looked at again.
    if (engine::SceneObject* slot = head->parent(); slot && slot->getComponent<ObjectType>())
      ReturnToPool(*head, *slot);
  }
}

void ObstacleActivater::ReturnToPool(engine::SceneObject& placed, engine::SceneObject& slot) {
  const ObjectType* kind = slot.getComponent<ObjectType>();
  if (!kind) return;
  engine::SceneObject* pool = poolFor(objectsParent, kind->type);
  if (!pool) return;
  placed.setActive(false);
  placed.setParent(pool);
  const auto it = std::find(activeObjects.begin(), activeObjects.end(), &placed);
  if (it != activeObjects.end()) activeObjects.erase(it);
}

void ObstacleActivater::onTriggerEnter(engine::Collider& other) {
  if (other.object().getComponent<ObjectType>()) PullObject(other.object());
}

void ObstacleActivater::onTriggerExit(engine::Collider& other) {
  if (other.object().getComponent<ObjectType>()) ClearSingleActiveObject(other.object());
}

void ObstacleActivater::listFields(engine::Fields& fields) {
  fields.refs("objectsParent", objectsParent, engine::Wiring::Required)
      .refs("activeObjects", activeObjects);
}
