/*
 * Records a badge as earned and runs the award screen around the flight. BadgeUnlocked checks the
 * index, sets the flag in the progress record, fills in picture and text, and then activates this
 * object; that activation leads to onEnabled, which holds the rocket, hides the HUD and animates
 * the glow. CloseCanvas only deactivates the object, so all the undoing sits in onDisabled and
 * happens however the screen is closed.
 */
#include "game/missions/badge_canvas_animation.h"

#include <string>

#include "game/audio/audio_players.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_ids.h"
#include "game/flight/camera.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "save/data_manager.h"

namespace {

PlayerController* badgeRocketController() {
  engine::SceneObject* rocket = SceneObjects::Player().get();
  return rocket ? rocket->getComponent<PlayerController>() : nullptr;
}

template <class T>
bool inRange(const std::vector<T>& v, int32_t i) {
  // With 3 entries, 0 to 2 pass; 3 and -1 do not.
  return i >= 0 && static_cast<size_t>(i) < v.size();
}

}  // namespace

void BadgeCanvasAnimation::BadgeUnlocked(int32_t index) {
  ::DataManager* data = Managers::DataManager().get();
  std::vector<bool>* status = data ? data->gamePrefs.badgesCompletedStatus.get() : nullptr;
  engine::Image* picture = inRange(badgeImage, index) ? badgeImage[static_cast<size_t>(index)].get() : nullptr;
  // Everything is checked before anything changes, so a bad index or a missing picture leaves the
  // badge unearned and the screen closed.
  if (!status || !inRange(*status, index) || !inRange(badgesInfo, index) || !picture) {
    engine::log::warning("badges: there is no badge " + std::to_string(index) + " to award");
    return;
  }
  // A badge earned before ends here: no screen, no fanfare and no second stop of the rocket.
  if ((*status)[static_cast<size_t>(index)]) return;
  (*status)[static_cast<size_t>(index)] = true;
  if (engine::Image* main = mainBadgeImage.get()) main->setSprite(picture->sprite());
  if (engine::Text* label = badgeText.get()) label->setMessage(badgesInfo[static_cast<size_t>(index)]);
  object().setActive(true);
  if (OtherSounds* effects = audio_players::other(engine())) effects->PlaySound(sound_id::other::kFanfare);
}

void BadgeCanvasAnimation::CloseCanvas() { object().setActive(false); }

void BadgeCanvasAnimation::onEnabled() {
  if (PlayerController* rocket = badgeRocketController()) rocket->StopMovement();
  if (engine::SceneObject* hud = SceneObjects::MainCanvas().get()) hud->setActive(false);
  if (engine::SceneObject* glow = imageEffect.get()) {
    // The z scale is never animated, so it keeps the full size while x and y change. With z at
    // 1.5, the glow grows to 1.5 by 1.5 in 3 s.
    const float full = glow->localScale().z;
    engine::tween::scaleTo(*glow, {.x = full, .y = full}, {.time = 3.0f, .ignoreTimeScale = true});
    // Both tweens ignore the time scale, so the glow moves even while game time stands still.
    engine::tween::rotateBy(*glow, {.z = 360},
                            {.time = 4.0f, .ease = engine::Ease::Linear, .loop = engine::TweenLoop::Restart,
                             .ignoreTimeScale = true});
  }
}

void BadgeCanvasAnimation::onDisabled() {
  engine().time().setTimeScale(1);
  if (PlayerController* rocket = badgeRocketController()) rocket->ResumeMovement();
  // The rocket flies on, and the camera goes with it whatever stopped it before.
  if (engine::SceneObject* cam = SceneObjects::Camera().get())
    if (auto* follower = cam->getComponent<CameraFollower>()) follower->setEnabled(true);
  if (engine::SceneObject* hud = SceneObjects::MainCanvas().get()) hud->setActive(true);
  if (engine::SceneObject* glow = imageEffect.get()) {
    const engine::Vec3 s = glow->localScale();
    // Back to nothing in x and y, so the next showing grows from zero again; z must survive, as
    // onEnabled reads the full size from it.
    glow->setLocalScale({0, 0, s.z});
  }
}

void BadgeCanvasAnimation::listFields(engine::Fields& fields) {
  fields.refs("badgeImage", badgeImage, engine::Wiring::Required)
      .refs("badgeTexts", badgeTexts)  // not read: the texts come from badgesInfo
      .ref("mainBadgeImage", mainBadgeImage, engine::Wiring::Required)
      .ref("badgeText", badgeText, engine::Wiring::Required)
      .ref("imageEffect", imageEffect);
}
