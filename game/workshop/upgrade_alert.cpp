/*
 * Shortly after the object first becomes active, compares the spaceship's level with the next
 * mission and plays one of two sounds. Closing the alert hides it and stops the sound.
 */
#include "game/workshop/upgrade_alert.h"

#include "game/audio/audio_players.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_ids.h"
#include "engine/engine.h"
#include "save/data_manager.h"
#include "game/workshop/spaceship_power.h"  // complete for the field list
#include "game/workshop/workshop_model.h"

namespace {

constexpr float kDelaySeconds = 0.1f;

}  // namespace

void UpgradeAlert::onFirstActive() { startRoutine(Wait()); }

engine::Routine UpgradeAlert::Wait() {
  co_await engine::WaitForSeconds{kDelaySeconds};
  // Looked up after the wait, so the comparison uses the mission and level of that moment. Without
  // the data, the model or its power part, no sound plays.
  const DataManager* data = dm.get();
  const WorkshopModel* model = engine().findService<WorkshopModel>();
  if (!data || !model || !model->power()) co_return;
  const int64_t missionIndex = data->gamePrefs.missionIndex;
  const auto& missions = data->gamePrefs.missions;
  // With every mission done there is no next one to be too weak for.
  const bool allDone = missions && missionIndex >= static_cast<int64_t>(missions->size());
  // missionIndex counts from zero and mission n asks for level n: at index 2 the next mission is
  // the third, so level 2 is too weak and level 3 is enough.
  const bool tooWeak = !allDone && missionIndex + 1 > model->level();
  if (SoundManager* player = audio_players::sound(engine())) player->PlaySound(tooWeak ? sound_id::sound::kTooWeak : sound_id::sound::kStrongEnough);
}

void UpgradeAlert::CloseAlert() {
  if (engine::SceneObject* alert = button.get()) alert->setActive(false);
  if (SoundManager* player = audio_players::sound(engine())) player->StopSound();
}

void UpgradeAlert::listFields(engine::Fields& fields) {
  fields.ref("button", button, engine::Wiring::Required)
      .ref("spaceship", spaceship)  // the level is the workshop model's
      .ref("dm", dm, engine::Wiring::Required);
}
