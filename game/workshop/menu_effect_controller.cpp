/*
 * Drops a copy of a template rock at a new touch and destroys it when it enters the trigger. The
 * rocks holder links the two halves: onFrame() parents each copy to it and limits drops by its
 * child count, while onTriggerEnter() destroys only its direct children.
 */
#include "game/workshop/menu_effect_controller.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/media.h"
#include "engine/physics.h"

namespace {

constexpr int kMostRocksBeforeATap = 10;

}  // namespace

void MenuEffectController::onFrame() {
  const auto& touches = engine().input().touches();
  // Looks at the first touch only, and at its start, so a finger held down drops one rock.
  if (touches.empty() || touches.front().phase != engine::TouchPhase::Began) return;
  engine::SceneObject* holder = rocks.get();
  const engine::SceneObject* templateRock = rock.get();
  // The count is taken before the drop: with 10 children a tap still adds an eleventh, with 11 it
  // adds none.
  if (!holder || !templateRock || holder->childCount() > kMostRocksBeforeATap) return;
  const engine::Camera* camera = engine::Camera::main(engine());
  if (!camera) return;
  const engine::Vec2 pointer = touches.front().position;
  const engine::Vec3 point = camera->screenToWorldPoint({pointer.x, pointer.y, 0});
  if (const engine::SceneObject* floor = bottom.get(); floor && point.y <= floor->position().y) return;

  engine::SceneObject& copy = engine().instantiate(*templateRock);
  // The tap gives x and y; depth comes from the template, so rocks share its plane.
  copy.setPosition({point.x, point.y, templateRock->position().z});
  copy.setParent(holder, true);
  if (auto* sprite = copy.getComponent<engine::SpriteRenderer>()) sprite->setSortingOrder(-1);
  copy.setActive(true);
}

void MenuEffectController::onTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  // The collider may sit on a child object, so the body's object is preferred: that is the one
  // parented to the holder.
  engine::SceneObject& fallen = body ? body->object() : other.object();
  // Only dropped rocks go: nothing else of the menu may vanish into the area.
  if (const engine::SceneObject* holder = rocks.get(); holder && fallen.parent() == holder) engine().destroy(fallen);
}

void MenuEffectController::listFields(engine::Fields& fields) {
  fields.ref("rock", rock, engine::Wiring::Required).ref("rocks", rocks, engine::Wiring::Required).ref("bottom", bottom);  // no bottom: every tap drops
}
