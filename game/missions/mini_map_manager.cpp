/*
 * Runs the mini-map as two zooms of two seconds each, played in real time while the game's time
 * scale is 0. One toggle picks the zoom: opening tweens the camera's size and place and the scale
 * of the space objects together, and its completion grows the names in, which in turn brings up
 * the controls and the highlight. Closing tweens back, and the camera's arrival over the rocket
 * restarts the flight. Only then are the requests left here by the mission code acted on: badge,
 * workshop, trigger. A flag held from the start of each zoom to its completion callback refuses
 * further toggles.
 */
#include "game/missions/mini_map_manager.h"

#include <algorithm>

#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "game/flight/camera.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/badge_canvas_animation.h"
#include "game/missions/landing.h"
#include "game/missions/mission_checker.h"
#include "game/missions/mission_manager.h"
#include "game/missions/orbo_animation_manager.h"
#include "game/missions/planet_manager.h"
#include "game/missions/space_object_table.h"
#include "game/flight/child_layout.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"

namespace {

// The z equals kCameraZ, where closing sends the camera, so both zooms end at the same depth.
constexpr engine::Vec3 kMapCentre{1200, 0, -27};
constexpr float kCameraZ = -27;
constexpr float kZoomSeconds = 2.0f;
constexpr float kNamesSeconds = 4.0f;
// Multiplies each zone's miniMapScale: a miniMapScale of 2 makes the object grow to 8 on the open
// map.
constexpr float kMapScaleFactor = 4;
constexpr const char* kCameraSizeTween = "MiniMapCameraSize";
// The map shows the solar system at least as wide as a landscape screen shows it, so on an
// upright screen no planet of the map is cut; in flight the view keeps its own shape.
constexpr float kMapAspect = 16.0f / 9.0f;

// The space objects are the direct children of the object carrying the registry. Null without a
// registry, which the loops below treat as having no objects.
engine::SceneObject* solarRoot() {
  const ::SpaceObjects* registry = SceneObjects::SpaceObjects().get();
  return registry ? &registry->object() : nullptr;
}

PlanetManager* zoneOf(const engine::SceneObject& spaceObject) {
  engine::SceneObject* zone = spaceObject.child(BodyChild::PlanetZone);
  return zone ? zone->getComponent<PlanetManager>() : nullptr;
}

// White means revealed: MissionManager gives a revealed sprite the colour 1, 1, 1, 1. The test is
// the squared distance over all four channels, so one channel off by 1/255 already gives about
// 0.000015 and fails. An object without a sprite counts as not revealed.
bool isWhite(const engine::SceneObject& spaceObject) {
  const auto* sprite = spaceObject.getComponent<engine::SpriteRenderer>();
  if (!sprite) return false;
  const engine::Rgba c = sprite->color();
  const float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
  return d < 9.99999944e-11f;
}

engine::Camera* flightCamera() {
  engine::SceneObject* cam = SceneObjects::Camera().get();
  return cam ? cam->getComponent<engine::Camera>() : nullptr;
}

// Off while the zoom tweens place the camera, so that the follower and the tweens do not both move
// it.
void setFollower(bool on) {
  if (engine::SceneObject* cam = SceneObjects::Camera().get())
    if (auto* follower = cam->getComponent<CameraFollower>()) follower->setEnabled(on);
}

PlayerController* rocketController() {
  engine::SceneObject* rocket = SceneObjects::Player().get();
  return rocket ? rocket->getComponent<PlayerController>() : nullptr;
}

// Narration of a newly revealed space object, from the content's table: -1 when it has none.
int revealSound(const engine::Engine& e, const engine::SceneObject* s) {
  const SpaceObjectTable* table = SpaceObjectTable::of(e);
  // Only a direct child of the solar root has a row, because the row is found by sibling index.
  // Reordering those children therefore changes which narration each one gets.
  const bool spaceObject = s && s->parent() && s->parent() == solarRoot();
  const SpaceObjectInfo* row = spaceObject && table ? table->byChild(s->siblingIndex()) : nullptr;
  return row ? row->revealSound : -1;
}

}  // namespace

// Counts the children afresh before either zoom, since the loops of both run up to this count.
// Open and Close flip miniMapActive as they start, so during a zoom it already tells where the
// zoom is going.
void MiniMapManager::ChangeStatusOfMiniMap() {
  if (zooming_) return;
  engine::SceneObject* root = solarRoot();
  spaceObjectCount = root ? root->childCount() : 0;
  if (miniMapActive)
    Close();
  else
    Open();
}

// Landing sensor and hull go off and on together, so the planets growing around the halted rocket
// do not count as contacts.
void MiniMapManager::SetRocketColliders(bool on) {
  engine::SceneObject* rocket = SceneObjects::Player().get();
  if (!rocket) return;
  landing::setLandingSensor(*rocket, on);
  if (auto* hull = rocket->getComponent<engine::CapsuleCollider>()) hull->setEnabled(on);
}

void MiniMapManager::Open() {
  engine::Engine& e = engine();
  if (::UIManager* ui = Managers::UIManager().get()) ui->SetInGameUI(false);
  if (SoundManager* narration = Managers::SoundManager().get()) narration->StopSound();
  if (::OrboAnimationManager* guide = Managers::OrboAnimationManager().get()) guide->CloseOrbo();
  // From here on scaled time stands still, so each tween of the map has to ignore the time scale
  // or it would make no progress.
  e.time().setTimeScale(0);

  SetRocketColliders(false);
  if (PlayerController* rocket = rocketController()) rocket->StopMovement();
  miniMapActive = true;
  zooming_ = true;
  setFollower(false);

  engine::Camera* camera = flightCamera();
  // Starts from the size the camera has now, so the picture does not jump if that is not the
  // flight's usual 16. The completion of this tween, not of the camera's move, ends the opening.
  hashTableForCameraSizeAdjust = {
      {camera ? camera->orthographicSize() : static_cast<float>(miniMapDisabledCameraSize),
       static_cast<float>(miniMapEnabledCameraSize)},
      {.time = kZoomSeconds,
       .ignoreTimeScale = true,
       .onUpdate = engine::tween::call(*this, &MiniMapManager::ApplySizeToCamera),
       .onComplete = engine::tween::call(*this, &MiniMapManager::ActivateTextMeshes),
       .name = kCameraSizeTween}};
  if (engine::SceneObject* cam = SceneObjects::Camera().get())
    engine::tween::moveTo(*cam, {.x = kMapCentre.x, .y = kMapCentre.y, .z = kMapCentre.z},
                          {.time = kZoomSeconds, .ignoreTimeScale = true});

  engine::SceneObject* root = solarRoot();
  for (int i = 0; root && i < spaceObjectCount; ++i) {
    engine::SceneObject& s = *root->child(i);
    // Noted before setActive(true) below, after which hidden and visible objects look alike. An
    // object is listed at most once.
    if (!s.activeSelf() && std::find(hideOnClose_.begin(), hideOnClose_.end(), engine::Ref<engine::SceneObject>(&s)) ==
                               hideOnClose_.end())
      hideOnClose_.emplace_back(&s);
    if (const PlanetManager* zone = zoneOf(s)) {
      const engine::Vec3 to = zone->miniMapScale * kMapScaleFactor;
      engine::tween::scaleTo(s, {.x = to.x, .y = to.y, .z = to.z}, {.time = kZoomSeconds, .ignoreTimeScale = true});
    }
    s.setActive(true);
  }
  engine::tween::valueTo(object(), hashTableForCameraSizeAdjust.range, hashTableForCameraSizeAdjust.params);
}

void MiniMapManager::Close() {
  // The highlight is detached from the planet it marked, so it neither shrinks nor gets hidden
  // with that planet.
  if (engine::SceneObject* effect = newPlanetEffect.get()) {
    effect->setActive(false);
    effect->setParent(nullptr);
  }
  if (engine::SceneObject* a = arrow.get()) a->setActive(false);
  if (::UIManager* ui = Managers::UIManager().get()) ui->SetMiniMapUI(false);
  DeactivateTextMeshes();
  miniMapActive = false;
  zooming_ = true;

  engine::Camera* camera = flightCamera();
  // This tween has no completion callback: closing ends with the camera's move below.
  hashTableForCameraSizeAdjust = {
      {camera ? camera->orthographicSize() : static_cast<float>(miniMapEnabledCameraSize),
       static_cast<float>(miniMapDisabledCameraSize)},
      {.time = kZoomSeconds,
       .ignoreTimeScale = true,
       .onUpdate = engine::tween::call(*this, &MiniMapManager::ApplySizeToCamera),
       .name = kCameraSizeTween}};
  if (engine::SceneObject* cam = SceneObjects::Camera().get()) {
    const engine::SceneObject* rocket = SceneObjects::Player().get();
    // Without a rocket the camera keeps its x and y, but the move still has to run, because its
    // completion is what restarts time and clears zooming_.
    const engine::Vec3 at = rocket ? rocket->position() : cam->position();
    engine::tween::moveTo(*cam, {.x = at.x, .y = at.y, .z = kCameraZ},
                          {.time = kZoomSeconds,
                           .ignoreTimeScale = true,
                           .onComplete = engine::tween::call(*this, &MiniMapManager::MiniMapDisabled)});
  }

  engine::SceneObject* root = solarRoot();
  for (int i = 0; root && i < spaceObjectCount; ++i) {
    engine::SceneObject& s = *root->child(i);
    const PlanetManager* zone = zoneOf(s);
    // An object without a zone is tweened to the scale it already has. That shows nothing, but the
    // tween still carries the completion that hides the object again.
    const engine::Vec3 to = zone ? zone->localScale : s.localScale();
    const bool hideAgain =
        std::find(hideOnClose_.begin(), hideOnClose_.end(), engine::Ref<engine::SceneObject>(&s)) != hideOnClose_.end();
    engine::TweenParams params{.time = kZoomSeconds, .ignoreTimeScale = true};
    if (hideAgain) params.onComplete = engine::tween::call(*this, &MiniMapManager::DisablePlanet, s);
    engine::tween::scaleTo(s, {.x = to.x, .y = to.y, .z = to.z}, params);
  }
  engine::tween::valueTo(object(), hashTableForCameraSizeAdjust.range, hashTableForCameraSizeAdjust.params);
}

void MiniMapManager::ApplySizeToCamera(float size) {
  engine::Camera* camera = flightCamera();
  if (!camera) return;
  camera->setOrthographicSize(size);
  // The width kept grows with the zoom, from none at the flight's size to the map's whole width.
  const float flight = static_cast<float>(miniMapDisabledCameraSize), map = static_cast<float>(miniMapEnabledCameraSize);
  // With sizes 16 and 700, a size of 358 gives a share of (358 - 16) / (700 - 16) = 0.5 and a
  // minimum half width of about 318; at 700 it is about 1244. The comparison avoids dividing by
  // zero when both sizes are equal, and the clamp covers sizes outside the range.
  const float share = map > flight ? std::clamp((size - flight) / (map - flight), 0.0f, 1.0f) : 0.0f;
  camera->setMinimumHalfWidth(size * kMapAspect * share);
}

// The entry is erased as well, or an object shown by the missions in the meantime would be hidden
// again at the next closing.
void MiniMapManager::DisablePlanet(engine::SceneObject& planet) {
  planet.setActive(false);
  std::erase(hideOnClose_, engine::Ref<engine::SceneObject>(&planet));
}

void MiniMapManager::MiniMapDisabled() {
  zooming_ = false;
  engine::Engine& e = engine();
  // Time runs again before the trigger is re-armed below, whose delay is counted in scaled
  // seconds.
  e.time().setTimeScale(1);
  SetRocketColliders(true);
  setFollower(true);
  if (PlayerController* rocket = rocketController()) rocket->ResumeMovement();
  if (::UIManager* ui = Managers::UIManager().get()) ui->SetInGameUI(true);

  const ::MissionManager* missions = Managers::MissionManager().get();
  // The pointer comes back only if ActivateMissions found a mission to fly.
  if (missions && missions->arrowActive) {
    if (engine::SceneObject* a = arrow.get()) a->setActive(true);
    if (engine::SceneObject* t = text.get()) t->setActive(true);
  }
  // The badge of the mission just completed comes after the map, never on top of it.
  if (checkBadge) {
    // Cleared before the call, so a later closing does not award the same badge again.
    checkBadge = false;
    if (BadgeCanvasAnimation* badges = badgeCanvas.get()) badges->BadgeUnlocked(badgeIndex);
  }
  SoundManager* narration = Managers::SoundManager().get();
  if (narration && narration->missionCompleted) {
    narration->missionCompleted = false;
    narration->PlaySound(sound_id::managers::kMissionComplete);
  } else if (checkPoint) {
    // A routine, because the badge screen may have been put up a moment ago and has to close
    // first.
    startRoutine(LoadWorkshopAfterBadge());
  }
  if (activatePlanetTrigger) {
    activatePlanetTrigger = false;
    if (MissionChecker* checker = missionChecker.get()) checker->StartCor();
  }
}

engine::Routine MiniMapManager::LoadWorkshopAfterBadge() {
  // The routine holds its own reference. A badge screen that no longer exists counts as closed,
  // and one that was not shown lets the wait end at once.
  const engine::Ref<BadgeCanvasAnimation> badges = badgeCanvas;
  co_await engine::WaitUntil{[badges] {
    const BadgeCanvasAnimation* b = badges.get();
    return !b || !b->object().activeInHierarchy();
  }};
  landing::openWorkshop(engine());
}

void MiniMapManager::ActivateTextMeshes() {
  // The toggle works again from here, even while the names are still growing.
  zooming_ = false;
  if (placeNames) placeNames();
  engine::SceneObject* root = solarRoot();
  for (int i = 0; root && i < spaceObjectCount && i < root->childCount(); ++i) {
    engine::SceneObject& s = *root->child(i);
    if (!isWhite(s)) continue;
    engine::SceneObject* label = s.child(BodyChild::Label);
    if (!label) continue;
    // A label's z scale stores its full size while x and y are 0: a label at 0, 0, 0.5 grows to
    // 0.5 in x and y. The tweens leave z out to keep that value.
    const float full = label->localScale().z;
    engine::tween::scaleTo(*label, {.x = full, .y = full},
                           {.time = kNamesSeconds,
                            .ease = engine::Ease::Linear,
                            .ignoreTimeScale = true,
                            .onComplete = engine::tween::call(*this, &MiniMapManager::ActivateMiniMapUI)});
  }
}

// Shrinks the labels of hidden and revealed objects alike, in x and y only, so that
// ActivateTextMeshes can read the full size from z next time.
void MiniMapManager::DeactivateTextMeshes() {
  engine::SceneObject* root = solarRoot();
  for (int i = 0; root && i < spaceObjectCount; ++i)
    if (engine::SceneObject* label = root->child(i)->child(BodyChild::Label))
      engine::tween::scaleTo(*label, {.x = 0, .y = 0}, {.time = kNamesSeconds, .ignoreTimeScale = true});
}

// Called once for each name that has grown in. The first call uses up newPlanet, and later ones
// stop at the null test after showing the controls again.
void MiniMapManager::ActivateMiniMapUI() {
  if (::UIManager* ui = Managers::UIManager().get()) ui->SetMiniMapUI(true);
  ::MissionManager* missions = Managers::MissionManager().get();
  engine::SceneObject* zone = missions ? missions->newPlanet.get() : nullptr;
  // newPlanet refers to the planet zone, so the space object to highlight is its parent.
  engine::SceneObject* s = zone ? zone->parent() : nullptr;
  if (!s) return;
  if (engine::SceneObject* effect = newPlanetEffect.get()) {
    effect->setParent(s, false);
    effect->setLocalPosition({0, 0, 0});
    effect->setLocalScale({1, 1, 1});
    // It turns in real time: the game stands still while the map is open.
    engine::tween::rotateBy(*effect, {.z = 360},
                            {.time = 1.0f, .ease = engine::Ease::Linear, .loop = engine::TweenLoop::Restart,
                             .ignoreTimeScale = true});
    effect->setActive(true);
    if (s == SpaceObjects::SpaceCenterOne().get() || s == SpaceObjects::SpaceCenterTwo().get())
      effect->setLocalScale({2, 2, 2});
  }
  // Zero is a valid sound id; only a negative one means there is no narration.
  if (const int id = revealSound(engine(), s); id >= 0)
    if (SoundManager* narration = Managers::SoundManager().get()) narration->PlaySound(id);
  // The manager cannot be null here, since s was found through it.
  missions->newPlanet.reset();
}

void MiniMapManager::listFields(engine::Fields& fields) {
  fields.ref("background", background)  // not read
      .ref("arrow", arrow, engine::Wiring::Required)
      .ref("newPlanetEffect", newPlanetEffect, engine::Wiring::Required)
      .ref("text", text, engine::Wiring::Required)
      .ref("particleEffect", particleEffect)  // not read
      .ref("missionChecker", missionChecker)  // set by each arrival
      .ref("comp", comp)                      // not read
      .ref("badgeCanvas", badgeCanvas, engine::Wiring::Required);
}
