#include "game/missions/mission_checker.h"

#include <algorithm>

#include "game/core/events.h"
#include "game/core/flight_context.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/badge_canvas_animation.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/planet_manager.h"
#include "game/flight/child_layout.h"
#include "engine/events.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/world/random_object_generater.h"

void MissionChecker::onTriggerEnter(engine::Collider& other) {
  if (!other.object().getComponent<PlayerController>()) return;
  auto* area = getComponent<engine::CircleCollider>();
  // The rocket touches with more than one collider in the same step: only the first arrives.
  if (area && !area->enabled()) return;
  engine::SceneObject* planet = object().parent();
  engine::SceneObject* zone = planet ? planet->child(BodyChild::PlanetZone) : nullptr;
  // Only a space object with a planet zone takes part in the missions.
  if (!zone || !zone->getComponent<PlanetManager>()) return;
  if (engine::SceneObject* a = arrow.get()) a->setActive(false);
  if (engine::SceneObject* t = text.get()) t->setActive(false);
  FlightContext::of(engine()).spawnRandomObject = false;
  if (area) area->setEnabled(false);
  if (::UIManager* ui = Managers::UIManager().get()) ui->SetInGameUI(false);
  // The progression answers once the step's contacts are all in (MissionManager::Arrive).
  engine().service<engine::EventQueue>().enqueue(Arrived{planet, &object()});
}

void MissionChecker::StartCor() {
  // A flight starting at a centre asks before the missions arm that centre's trigger (or not).
  if (!object().activeInHierarchy()) {
    rearmWhenArmed_ = true;
    return;
  }
  startRoutine(Wait());
}

void MissionChecker::onEnabled() {
  if (!rearmWhenArmed_) return;
  rearmWhenArmed_ = false;
  startRoutine(Wait());
}

engine::Routine MissionChecker::Wait() {
  co_await engine::WaitForSeconds{5};
  // A rocket stopped inside (under the badge, say) would arrive again the moment the area woke.
  while (BadgeOnShow() || RocketInside()) co_await engine::NextFrame{};
  if (auto* area = getComponent<engine::CircleCollider>()) area->setEnabled(true);
}

bool MissionChecker::BadgeOnShow() {
  const ::MiniMapManager* map = Managers::MiniMapManager().get();
  const BadgeCanvasAnimation* badge = map ? map->badgeCanvas.get() : nullptr;
  return badge && badge->object().activeInHierarchy();
}

bool MissionChecker::RocketInside() const {
  const auto* area = getComponent<engine::CircleCollider>();
  const engine::SceneObject* rocket = SceneObjects::Player().get();
  if (!area || !rocket) return false;
  const engine::Aabb circle = area->bounds();
  const engine::Vec2 centre = circle.center();
  const float radius = circle.size().x / 2;
  for (const engine::Collider* body : rocket->getComponents<engine::Collider>()) {
    const engine::Aabb box = body->bounds();
    const engine::Vec2 nearest{std::clamp(centre.x, box.min.x, box.max.x), std::clamp(centre.y, box.min.y, box.max.y)};
    const engine::Vec2 d = nearest - centre;
    if (d.x * d.x + d.y * d.y <= radius * radius) return true;
  }
  return false;
}

void MissionChecker::listFields(engine::Fields& fields) {
  fields.ref("arrow", arrow, engine::Wiring::Required).ref("text", text, engine::Wiring::Required).ref("fillImage", fillImage);  // fillImage: not read
}
