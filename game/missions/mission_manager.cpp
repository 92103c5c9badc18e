/*
 * Turns the rocket's arrivals into mission progress. On first activation it takes the missions and
 * the index from the saved record, repairs the index, hides the objects of later missions and aims
 * the pointer at the target, or at the base when the ship's level is too low. After that each
 * queued arrival first settles the base and then either only celebrates or completes the mission,
 * saves it and reveals the next object. What has to follow is left as flags on the mini-map and
 * the narrator, which act on them when the map closes. missionIndex is mirrored in the record, and
 * a value equal to the number of missions means none is left.
 */
#include "game/missions/mission_manager.h"

#include <algorithm>
#include <string>

#include "game/core/events.h"
#include "game/core/flight_context.h"
#include "game/core/run_context.h"
#include "game/audio/audio_players.h"
#include "game/audio/seslendirme_oynatici.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "game/flight/camera.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/earth_landing_manager.h"
#include "game/missions/look_at.h"
#include "game/missions/mission_checker.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/planet_manager.h"
#include "game/flight/child_layout.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "save/data_manager.h"
#include "game/core/scene_names.h"


namespace {

// The mini-map recognises a revealed object by this exact colour, with almost no tolerance. With
// another tint the names would not grow in.
constexpr engine::Rgba kRevealed{1, 1, 1, 1};
// Used both for the slide and for the waits that follow it, which keeps the two in step.
constexpr float kWarningSlideSeconds = 1.0f;

PlanetManager* missionZoneOf(const engine::SceneObject& spaceObject) {
  engine::SceneObject* zone = spaceObject.child(BodyChild::PlanetZone);
  return zone ? zone->getComponent<PlanetManager>() : nullptr;
}

void reveal(engine::SceneObject& spaceObject) {
  if (auto* sprite = spaceObject.getComponent<engine::SpriteRenderer>()) sprite->setColor(kRevealed);
}

void setMissionActive(engine::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void MissionManager::onCreated() {
  engine().service<engine::EventQueue>().sink<Arrived>().connect(*this, [this](const Arrived& a) { Arrive(a); });
}

void MissionManager::onFirstActive() { ActivateMissions(); }

void MissionManager::Arrive(const Arrived& arrival) {
  engine::SceneObject* planet = arrival.planet.get();
  engine::SceneObject* trigger = arrival.trigger.get();
  MissionChecker* checker = trigger ? trigger->getComponent<MissionChecker>() : nullptr;
  PlanetManager* zone = planet ? missionZoneOf(*planet) : nullptr;
  // The arrival was queued, so both references are looked up again here, and an arrival whose
  // objects are gone is dropped.
  if (!checker || !zone) return;
  const bool checkPoint = checker->checkPoint;
  // Has to come before UpdateMission, which advances the mission index this test depends on and
  // reads the checkpoint to choose the way back.
  if (checkPoint && ArrivalCounts(*planet)) {
    engine::SceneObject* centre = checker->s1 ? SpaceObjects::SpaceCenterOne().get() : SpaceObjects::SpaceCenterTwo().get();
    RunContext::of(engine()).checkpoint = centre;
    if (::DataManager* data = Managers::DataManager().get(); data && centre) {
      // Changes the record in memory only; on a first completion the SaveData in UpdateMission
      // writes it out.
      data->gamePrefs.x = centre->position().x;
      data->gamePrefs.y = centre->position().y;
    }
  }
  UpdateMission(*planet, checkPoint);
  if (PinchZoom* zoom = Managers::PinchZoom().get()) zoom->setEnabled(true);

  // Asked after UpdateMission, which unlocks the zone of a planet just completed. So the narration
  // plays on a first completion and on a revisit, but not on a planet that is not yet the target.
  if (auto* narration = checker->getComponent<SeslendirmeOynatici>())
    if (zone->planetUnlocked && !checkPoint) narration->PlaySeslendirme();
  if (::MiniMapManager* map = Managers::MiniMapManager().get()) {
    // MissionChecker switched its own area off on arrival; closing the map asks it to switch back
    // on.
    map->activatePlanetTrigger = true;
    map->missionChecker = checker;
  }
}

// Gives the space object of a mission, or null when the entry cannot be played. This is the one
// test of reachability, so callers skip a null entry.
engine::SceneObject* MissionManager::SpaceObjectOf(int32_t mission) {
  if (!missions || mission < 0 || mission >= static_cast<int32_t>(missions->size())) return nullptr;
  const int32_t index = (*missions)[static_cast<size_t>(mission)].missionSpaceObjectsChildIndex;
  const ::SpaceObjects* registry = SceneObjects::SpaceObjects().get();
  engine::SceneObject* spaceObject = registry ? registry->object().child(index) : nullptr;
  bool named = false;
  // Only earlier entries are compared: with child indices 3, 5, 3 the first mission keeps the
  // object and the third is refused. Once the first is done its zone is unlocked, and another
  // arrival there would count as a revisit without progress.
  for (int32_t j = 0; j < mission && !named; ++j) named = (*missions)[static_cast<size_t>(j)].missionSpaceObjectsChildIndex == index;
  const bool reachable = spaceObject && spaceObject->child(BodyChild::ArrivalTrigger) && missionZoneOf(*spaceObject) &&
                         spaceObject != SpaceObjects::Sun().get() && spaceObject != SpaceObjects::Earth().get() && !named;
  if (reachable) return spaceObject;
  // The same mission is looked up many times, so each bad entry is logged once.
  if (std::find(reportedEntries_.begin(), reportedEntries_.end(), mission) == reportedEntries_.end()) {
    reportedEntries_.push_back(mission);
    engine::log::warning("missions: mission " + std::to_string(mission) + " names space object " +
                         std::to_string(index) + ", which no mission can reach; skipped");
  }
  return nullptr;
}

// Moves the index past entries that cannot be played: at index 2, with missions 2 and 3
// unreachable, it stops at 4. It may stop at the count, which means no mission is left. Skipped
// missions are not marked completed.
void MissionManager::SkipUnreachableMissions() {
  const int32_t count = missions ? static_cast<int32_t>(missions->size()) : 0;
  while (missionIndex < count && !SpaceObjectOf(missionIndex)) ++missionIndex;
  if (::DataManager* data = Managers::DataManager().get()) data->gamePrefs.missionIndex = missionIndex;
}

void MissionManager::ActivateMissions() {
  ::DataManager* data = Managers::DataManager().get();
  if (!data) return;
  missions = data->gamePrefs.missions;
  const int32_t count = missions ? static_cast<int32_t>(missions->size()) : 0;
  // A damaged or older record may carry any index; the flight only knows 0..count, and an index
  // past the end goes back to the first mission not done, so no mission is lost.
  missionIndex = std::clamp(data->gamePrefs.missionIndex, 0, count);
  // With 8 missions and a saved index of 12, the clamp alone would give 8 and end the game. If
  // missions 0 to 4 are completed, the search gives 5 instead.
  if (data->gamePrefs.missionIndex > count) {
    missionIndex = 0;
    while (missionIndex < count && (*missions)[static_cast<size_t>(missionIndex)].completed) ++missionIndex;
  }
  if (missionIndex != data->gamePrefs.missionIndex) {
    engine::log::warning("missions: the saved mission index " + std::to_string(data->gamePrefs.missionIndex) +
                         " is outside 0.." + std::to_string(count) + "; using " + std::to_string(missionIndex));
    data->gamePrefs.missionIndex = missionIndex;
  }
  SkipUnreachableMissions();

  for (int32_t j = 0; j < count; ++j) {
    engine::SceneObject* p = SpaceObjectOf(j);
    if (!p) continue;
    // With index 2 of 5, missions 3 and 4 are hidden and 0 to 2 are shown in full colour. With
    // index 0 the first target keeps the colour it has in the scene.
    if (j > missionIndex) {
      p->setActive(false);
    } else if (missionIndex != 0) {
      // The completed flag decides, not the position, so a mission that was skipped stays locked.
      if ((*missions)[static_cast<size_t>(j)].completed) missionZoneOf(*p)->planetUnlocked = true;
      reveal(*p);
    }
  }
  if (missionIndex == count) return;

  engine::SceneObject* p = SpaceObjectOf(missionIndex);
  if (!p) return;
  arrowActive = true;
  // Missions count from 0 and ship levels from 1: mission 2 needs level 3. Below that the target
  // is hidden, the warning starts its cycle and the pointer leads back to the base.
  if (RunContext::of(engine()).spaceshipLevel < missionIndex + 1) {
    p->setActive(false);
    missionZoneOf(*p)->planetUnlocked = false;
    if (engine::SceneObject* panel = uyari.get()) {
      panel->setActive(true);
      // uyariStartPos is where the warning is shown and uyariFinalPos where it is out of the way,
      // as the waits below use them.
      MoveWarningTo(uyariStartPos);
      startRoutine(Wait());
    }
    FlightContext::of(engine()).targetPoint = RunContext::of(engine()).checkpoint;
    if (engine::SceneObject* cam = SceneObjects::Camera().get()) {
      setMissionActive(cam->child(MainCameraChild::WayBackLeft), true);
      setMissionActive(cam->child(MainCameraChild::WayBackRight), true);
    }
  } else {
    setMissionActive(missionZoneOf(*p)->objectTrigger.get(), true);
    FlightContext::of(engine()).targetPoint = p;
  }
  SetDistanceToTarget();
}

void MissionManager::MoveWarningTo(const engine::Ref<engine::SceneObject>& marker) {
  engine::SceneObject* panel = uyari.get();
  const engine::SceneObject* to = marker.get();
  if (!panel || !to) return;
  const engine::Vec3 at = to->position();
  engine::tween::moveTo(*panel, {.x = at.x, .y = at.y, .z = at.z}, {.time = kWarningSlideSeconds});
}

// Each wait begins once the slide before it has ended: shown about 4 s, away about 11 s.
engine::Routine MissionManager::Wait() {
  co_await engine::WaitForSeconds{3};
  MoveWarningTo(uyariFinalPos);
  co_await engine::WaitForSeconds{kWarningSlideSeconds};
  // Wait and Wait2 start each other in turn and then end, so the cycle of 3 + 1 + 10 + 1 = 15
  // seconds repeats without a stopping condition here.
  startRoutine(Wait2());
}

engine::Routine MissionManager::Wait2() {
  co_await engine::WaitForSeconds{10};
  setMissionActive(uyari.get(), true);
  MoveWarningTo(uyariStartPos);
  co_await engine::WaitForSeconds{kWarningSlideSeconds};
  startRoutine(Wait());
}

void MissionManager::SetDistanceToTarget() {
  const engine::SceneObject* target = FlightContext::of(engine()).targetPoint.get();
  const engine::SceneObject* rocket = SceneObjects::Player().get();
  // With the target or the rocket missing, the previous distance stays.
  if (target && rocket) FlightContext::of(engine()).distance = engine::distance(target->position(), rocket->position());
}

// True for a revisit as well as for the current target, so flying back to an unlocked centre makes
// it the base again. UpdateMission tells the two apart by planetUnlocked.
bool MissionManager::ArrivalCounts(const engine::SceneObject& planet) const {
  const PlanetManager* zone = missionZoneOf(planet);
  if (zone && zone->planetUnlocked) return true;
  if (!missions || missionIndex < 0 || missionIndex >= static_cast<int32_t>(missions->size())) return false;
  const ::SpaceObjects* registry = SceneObjects::SpaceObjects().get();
  const int32_t index = (*missions)[static_cast<size_t>(missionIndex)].missionSpaceObjectsChildIndex;
  return registry && registry->object().child(index) == &planet;
}

void MissionManager::UpdateMission(engine::SceneObject& planet, bool checkPoint) {
  engine::Engine& e = engine();
  if (engine::SceneObject* cam = SceneObjects::Camera().get()) {
    // The follower stays off until the mini-map has closed and switches it on again.
    if (auto* follower = cam->getComponent<CameraFollower>()) follower->setEnabled(false);
    const engine::Vec3 at = planet.position();
    engine::tween::moveTo(*cam, {.x = at.x, .y = at.y}, {.time = 1.0f});
  }
  PlanetManager* zone = missionZoneOf(planet);
  PlayerController* rocket = SceneObjects::Player() ? SceneObjects::Player()->getComponent<PlayerController>() : nullptr;
  engine::SceneObject* canvas = SceneObjects::MissionCompletedCanvas().get();

  // A revisit, or an arrival somewhere that is not the current target: no progress, only the
  // celebration without its panel, so the way on (map, base) stays the same.
  if (!zone || zone->planetUnlocked || !ArrivalCounts(planet)) {
    // Coming back to an unlocked space centre goes straight to the builder scene, without a
    // celebration.
    if (checkPoint && zone && zone->planetUnlocked) {
      e.loadScene(scenes::kSpaceBuilder);
      return;
    }
    if (rocket) rocket->StopMovement();
    if (canvas) {
      canvas->setActive(true);
      setMissionActive(canvas->child(MissionCompletedCanvasChild::Panel), false);
    }
    return;
  }

  // The test above has shown that missions is set and missionIndex lies within it, which the lines
  // below rely on. Setting the flag now makes the next arrival here a revisit.
  zone->planetUnlocked = true;
  if (SoundManager* player = audio_players::sound(e)) player->PlaySound(sound_id::sound::kCheer);

  // Kept because missionIndex moves on below, while the badge and the event need the mission just
  // done.
  const int32_t completed = missionIndex;
  if (::DataManager* data = Managers::DataManager().get()) {
    (*missions)[static_cast<size_t>(completed)].completed = true;
    data->gamePrefs.missionIndex += 1;
    // On disk at once: a crash between the arrival and the scene's end must not cost the mission.
    data->SaveData();
  }
  missionIndex += 1;
  // Runs after the save, so the file may hold an index that has not been moved past unreachable
  // missions; ActivateMissions repeats the skipping on loading.
  SkipUnreachableMissions();

  ::MiniMapManager* map = Managers::MiniMapManager().get();
  // Completing Mars makes Earth the base. This has to precede the lines that copy the checkpoint
  // into the target and compare it with the known bases.
  if (&planet == SpaceObjects::Mars().get()) {
    RunContext::of(engine()).checkpoint = SpaceObjects::Earth();
    if (engine::SceneObject* earth = SpaceObjects::Earth().get())
      if (engine::SceneObject* trigger = earth->child(BodyChild::ArrivalTrigger))
        if (auto* landing = trigger->getComponent<EarthLandingManager>()) landing->landRocket = true;
  }

  const int32_t count = static_cast<int32_t>(missions->size());
  engine::SceneObject* next = missionIndex < count ? SpaceObjectOf(missionIndex) : nullptr;
  if (next) {
    setMissionActive(arrow.get(), false);
    // Only the colour changes here. It lets the mini-map grow the object's name in; whether the
    // object is active is left alone.
    reveal(*next);
    newPlanet = next->child(BodyChild::PlanetZone);
  } else {
    newPlanet.reset();
  }
  // Each first completion earns the badge of its mission, shown once the map that follows closes.
  if (map) {
    map->badgeIndex = completed;
    map->checkBadge = true;
  }

  // The pointer now leads back to the base, not on to the next mission.
  FlightContext::of(engine()).targetPoint = RunContext::of(engine()).checkpoint;
  SetDistanceToTarget();
  if (rocket) rocket->StopMovement();
  if (canvas) {
    // An earlier revisit may have left the panel switched off.
    setMissionActive(canvas->child(MissionCompletedCanvasChild::Panel), true);
    canvas->setActive(true);
  }

  engine::SceneObject* base = RunContext::of(engine()).checkpoint.get();
  const bool knownBase = base && (base == SpaceObjects::Earth().get() || base == SpaceObjects::SpaceCenterOne().get() ||
                                  base == SpaceObjects::SpaceCenterTwo().get());
  // Completing a space centre counts as being at a base, and so does having no known base to fly
  // back to. A planet completed with Earth as the base gives false: the child hears the completion
  // narration and flies back, where the other case opens the workshop once the map closes.
  const bool atBase = checkPoint || !knownBase;
  if (atBase) {
    if (map) map->checkPoint = true;
  } else if (SoundManager* narration = Managers::SoundManager().get()) {
    narration->missionCompleted = true;
  }
  e.service<engine::EventQueue>().enqueue(MissionCompleted{completed, atBase});
}

void MissionManager::CloseMissionCompletedEffectShowMiniMap() {
  if (PinchZoom* zoom = Managers::PinchZoom().get()) zoom->setEnabled(false);
  setMissionActive(SceneObjects::MissionCompletedCanvas().get(), false);
  // This is a toggle: with the map already open it would close it, and during a zoom it does
  // nothing.
  if (::MiniMapManager* map = Managers::MiniMapManager().get()) map->ChangeStatusOfMiniMap();
  if (engine::SceneObject* rocket = SceneObjects::Player().get())
    if (auto* controller = rocket->getComponent<PlayerController>()) controller->ResumeMovement();
}

void MissionManager::GoHome() {
  engine::Engine& e = engine();
  // The time scale is 0 while the mini-map is open or zooming, so a request to go home is ignored
  // then.
  if (e.time().timeScale() == 0) return;
  e.loadScene(scenes::kSpaceBuilder);
}

void MissionManager::listFields(engine::Fields& fields) {
  fields.ref("arrow", arrow, engine::Wiring::Required)
      .ref("newPlanet", newPlanet)  // set by each completion
      .ref("bca", bca)              // not read
      .ref("uyari", uyari, engine::Wiring::Required)
      .ref("uyariFinalPos", uyariFinalPos, engine::Wiring::Required)
      .ref("uyariStartPos", uyariStartPos, engine::Wiring::Required);
}
