#include "game/missions/planet_manager.h"

#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "game/flight/player_controller.h"
#include "game/flight/registries.h"
#include "game/missions/mission_manager.h"
#include "game/flight/child_layout.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "game/world/check_object_in_view.h"
#include "game/world/random_object_generater.h"

namespace {

constexpr int kMercury = 1, kVenus = 2, kEarth = 3, kMars = 4, kJupiter = 5, kSaturn = 6, kUranus = 7, kNeptune = 8;
constexpr int kAnimatedGroups = 0;  // child of the surface group holding the animated groups
constexpr int kFurtherSlots = 1;    // child of Saturn's and Neptune's surface group

void forEachChild(engine::SceneObject* parent, auto fn) {
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) fn(*parent->child(i));
}

void startSlot(engine::SceneObject& o) {
  if (auto* check = o.getComponent<CheckObjectInView>()) check->StartInvoke();
}

void stopSlot(engine::SceneObject& o) {
  if (auto* check = o.getComponent<CheckObjectInView>()) check->StopInvoke();
}

engine::SceneObject* surfaceOf(engine::SceneObject* spaceObject) {
  return spaceObject ? spaceObject->child(BodyChild::Surface) : nullptr;
}

// Animated groups under child 0 of a surface group: `animate` sets their controllers (if given),
// then each child's slot starts or stops.
void animatedGroups(engine::SceneObject* surface, bool start, const bool* animate) {
  forEachChild(surface ? surface->child(kAnimatedGroups) : nullptr, [&](engine::SceneObject& group) {
    if (animate)
      if (auto* controller = group.getComponent<engine::AnimationController>()) controller->setEnabled(*animate);
    forEachChild(&group, start ? startSlot : stopSlot);
  });
}

bool isGeneratorArea(const engine::Collider& other) {
  const engine::SceneObject* parent = other.object().parent();
  return parent && parent->getComponent<RandomObjectGenerater>();
}

}  // namespace

void PlanetManager::onCreated() {
  engine::SceneObject* spaceObject = object().parent();
  if (!spaceObject) return;
  planetTextMesh = spaceObject->child(BodyChild::Label);
  objectTrigger = spaceObject->child(BodyChild::ArrivalTrigger);
  localScale = spaceObject->localScale();
}

void PlanetManager::onTriggerEnter(engine::Collider& other) {
  engine::SceneObject* spaceObject = object().parent();
  if (spaceObject && other.object().getComponent<PlayerController>() && rocketContacts_++ == 0) {
    planetActivated = true;
    RandomObjectGenerater::spawnRandomObject = false;
    engine::SceneObject* surface = surfaceOf(spaceObject);
    if (surface) surface->setActive(true);
    const bool on = true;
    switch (planetID) {
      case kMercury: case kVenus: case kJupiter: case kUranus:
        forEachChild(surface, startSlot);
        break;
      case kEarth:
        MissionManager::checkpoint = spaceObject;
        animatedGroups(surfaceOf(SpaceObjects::earth.get()), true, &on);
        break;
      case kMars:
        if (engine::SceneObject* extra = spaceObject->child(BodyChild::Extra)) extra->setActive(true);
        break;
      case kNeptune:
        if (SoundManager* narration = Managers::soundManager.get()) narration->PlaySound(sound_id::managers::kNearNeptune);
        [[fallthrough]];
      case kSaturn: {
        engine::SceneObject* planet = planetID == kSaturn ? SpaceObjects::saturn.get() : SpaceObjects::neptune.get();
        animatedGroups(surfaceOf(planet), true, &on);
        forEachChild(surfaceOf(planet) ? surfaceOf(planet)->child(kFurtherSlots) : nullptr, startSlot);
        break;
      }
      default:
        break;
    }
  }
  if (isGeneratorArea(other)) {
    RandomObjectGenerater::spawnRandomObject = false;
    PlayerController::test += 1;
  }
}

void PlanetManager::onTriggerExit(engine::Collider& other) {
  engine::SceneObject* spaceObject = object().parent();
  if (spaceObject && other.object().getComponent<PlayerController>() && rocketContacts_ > 0 &&
      --rocketContacts_ == 0) {
    RandomObjectGenerater::spawnRandomObject = true;
    planetActivated = false;
    engine::SceneObject* surface = surfaceOf(spaceObject);
    if (surface) surface->setActive(false);
    const bool off = false;
    switch (planetID) {
      case kMercury: case kVenus: case kJupiter: case kUranus:
        forEachChild(surface, stopSlot);
        break;
      case kEarth:
        animatedGroups(surface, false, &off);
        break;
      case kMars:
        if (surface) surface->setActive(true);
        if (engine::SceneObject* extra = spaceObject->child(BodyChild::Extra)) extra->setActive(false);
        break;
      case kSaturn: case kNeptune: {
        // Their animations keep running; only the slots stop.
        engine::SceneObject* planet = planetID == kSaturn ? SpaceObjects::saturn.get() : SpaceObjects::neptune.get();
        animatedGroups(surfaceOf(planet), false, nullptr);
        forEachChild(surfaceOf(planet) ? surfaceOf(planet)->child(kFurtherSlots) : nullptr, stopSlot);
        break;
      }
      default:
        break;
    }
  }
  if (isGeneratorArea(other)) {
    PlayerController::test -= 1;
    if (PlayerController::test == 0) RandomObjectGenerater::spawnRandomObject = true;
  }
}

void PlanetManager::listFields(engine::Fields& fields) {
  // The label and the trigger are the space object's own children, found at creation.
  fields.ref("planetTextMesh", planetTextMesh).ref("lockedImage", lockedImage).ref("objectTrigger", objectTrigger);
}
