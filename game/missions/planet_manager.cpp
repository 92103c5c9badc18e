/*
 * Wakes a space object's surroundings when the rocket flies into its zone and puts them to rest
 * when it leaves. The component sits on a child of the space object and reaches its siblings
 * through the parent; the table row for planetID picks the sound and the kind of life.
 * onTriggerEnter and onTriggerExit mirror each other, so a new ZoneLife case needs a branch in
 * both. The spawnRandomObject flag and the counter test live in FlightContext and are shared
 * between zones.
 */
#include "game/missions/planet_manager.h"

#include "game/core/flight_context.h"
#include "game/core/run_context.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/mission_manager.h"
#include "game/missions/space_object_table.h"
#include "game/flight/child_layout.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "game/world/check_object_in_view.h"
#include "game/world/random_object_generater.h"

namespace {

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
    // A null `animate` leaves the controllers as they are, while a pointer to false switches them
    // off.
    if (animate)
      if (auto* controller = group.getComponent<engine::AnimationController>()) controller->setEnabled(*animate);
    forEachChild(&group, start ? startSlot : stopSlot);
  });
}

// What the zone of `planetID` brings to life, from the content's table of space objects.
const SpaceObjectInfo* rowOf(const engine::Engine& e, int32_t planetID) {
  const SpaceObjectTable* table = SpaceObjectTable::of(e);
  return table ? table->byPlanetID(planetID) : nullptr;
}

// The area is recognised by its parent, which carries the generator; the collider's own object is
// not checked.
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
  // The post-increment lets only the first rocket collider through: with two colliders the count
  // goes 0 to 1 and runs the block, then 1 to 2 and skips it. Other objects fail the
  // PlayerController test first and are not counted.
  if (spaceObject && other.object().getComponent<PlayerController>() && rocketContacts_++ == 0) {
    planetActivated = true;
    FlightContext::of(engine()).spawnRandomObject = false;
    engine::SceneObject* surface = surfaceOf(spaceObject);
    if (surface) surface->setActive(true);
    const bool on = true;
    const SpaceObjectInfo* row = rowOf(engine(), planetID);
    // A negative zoneSound means no sound; 0 is still played.
    if (row && row->zoneSound >= 0)
      if (SoundManager* narration = Managers::SoundManager().get()) narration->PlaySound(row->zoneSound);
    switch (row ? row->zone : ZoneLife::None) {
      case ZoneLife::Slots:
        forEachChild(surface, startSlot);
        break;
      case ZoneLife::Home:
        // Flying into the zone is enough to move the checkpoint here, before any arrival is
        // reported.
        RunContext::of(engine()).checkpoint = spaceObject;
        animatedGroups(surface, true, &on);
        break;
      case ZoneLife::Sight:
        if (engine::SceneObject* extra = spaceObject->child(BodyChild::Extra)) extra->setActive(true);
        break;
      case ZoneLife::AnimatedGroups:
        animatedGroups(surface, true, &on);
        forEachChild(surface ? surface->child(kFurtherSlots) : nullptr, startSlot);
        break;
      case ZoneLife::None:
        break;
    }
  }
  if (isGeneratorArea(other)) {
    FlightContext::of(engine()).spawnRandomObject = false;
    FlightContext::of(engine()).test += 1;
  }
}

void PlanetManager::onTriggerExit(engine::Collider& other) {
  engine::SceneObject* spaceObject = object().parent();
  // The count drops only while above 0, so an exit without a matching entry cannot make it
  // negative. With two colliders, 2 to 1 does nothing and 1 to 0 shuts the zone down.
  if (spaceObject && other.object().getComponent<PlayerController>() && rocketContacts_ > 0 &&
      --rocketContacts_ == 0) {
    FlightContext::of(engine()).spawnRandomObject = true;
    planetActivated = false;
    engine::SceneObject* surface = surfaceOf(spaceObject);
    if (surface) surface->setActive(false);
    const bool off = false;
    const SpaceObjectInfo* row = rowOf(engine(), planetID);
    switch (row ? row->zone : ZoneLife::None) {
      case ZoneLife::Slots:
        forEachChild(surface, stopSlot);
        break;
      case ZoneLife::Home:
        animatedGroups(surface, false, &off);
        break;
      case ZoneLife::Sight:
        // Undoes the general switch-off above: a Sight object's surface stays shown outside the
        // zone, and only its extra child goes.
        if (surface) surface->setActive(true);
        if (engine::SceneObject* extra = spaceObject->child(BodyChild::Extra)) extra->setActive(false);
        break;
      case ZoneLife::AnimatedGroups:
        // Their animations keep running; only the slots stop.
        animatedGroups(surface, false, nullptr);
        forEachChild(surface ? surface->child(kFurtherSlots) : nullptr, stopSlot);
        break;
      case ZoneLife::None:
        break;
    }
  }
  if (isGeneratorArea(other)) {
    FlightContext::of(engine()).test -= 1;
    // If the area overlaps two zones, test is 2; leaving one makes it 1 and changes nothing here,
    // and leaving the second makes it 0 and lets random objects spawn again.
    if (FlightContext::of(engine()).test == 0) FlightContext::of(engine()).spawnRandomObject = true;
  }
}

void PlanetManager::listFields(engine::Fields& fields) {
  // The label and the trigger are the space object's own children, found at creation.
  fields.ref("planetTextMesh", planetTextMesh).ref("lockedImage", lockedImage).ref("objectTrigger", objectTrigger);
}
