/*
 * Lands the rocket on a space centre and makes that centre the base. Leaving the zone with the
 * landing sensor on sets `landRocket`; the next entry uses the flag up, glides the rocket to the
 * parent object's position and ends in the workshop.
 */
#include "game/missions/space_center.h"

#include "game/core/run_context.h"
#include "game/audio/sound_manager.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/landing.h"
#include "game/missions/mission_manager.h"
#include "engine/tween.h"
#include "save/data_manager.h"

void SpaceCenter::onTriggerEnter(engine::Collider& other) {
  PlayerController* controller = landing::rocketOf(other);
  engine::SceneObject* centre = object().parent();
  if (!controller || !landRocket || !centre) return;
  engine::SceneObject& rocket = controller->object();
  // `onTriggerExit` sets `landRocket` only while this sensor is on, so with it off an exit during
  // the glide cannot allow a second landing.
  landing::setLandingSensor(rocket, false);
  controller->StopMovement();
  const engine::Vec3 at = centre->position();
  engine::tween::moveTo(rocket, {.x = at.x, .y = at.y, .z = at.z},
                        {.time = kLandingSeconds, .ease = engine::Ease::Linear,
                         .onComplete = engine::tween::call(*this, &SpaceCenter::GoToStore)});
  if (::UIManager* ui = Managers::UIManager().get()) ui->SetInGameUI(false);
  if (SoundManager* narration = Managers::SoundManager().get()) narration->StopSound();
  landRocket = false;

  engine::SceneObject* base = s1 ? SpaceObjects::SpaceCenterOne().get() : SpaceObjects::SpaceCenterTwo().get();
  RunContext::of(engine()).checkpoint = base;
  // Only x and y are stored, and a null `base` leaves the earlier coordinates as they were.
  if (::DataManager* data = Managers::DataManager().get(); data && base) {
    data->gamePrefs.x = base->position().x;
    data->gamePrefs.y = base->position().y;
  }
}

void SpaceCenter::onTriggerExit(engine::Collider& other) {
  PlayerController* controller = landing::rocketOf(other);
  if (controller && landing::landingSensorOn(controller->object())) landRocket = true;
}

void SpaceCenter::GoToStore() { landing::openWorkshop(engine()); }
