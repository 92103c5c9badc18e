/*
 * Slides a guide character in while a narration plays and out again, using linear tweens between
 * two marker objects. ActivateOrbo's slide ends in SnapOrbo, which sets snap so that onFrame pins
 * the guide to the speaking marker. DisableOrbo clears snap, and its slide ends in OrboBye, which
 * hides the guide. CloseOrbo skips the slide and parks the guide at once.
 */
#include "game/missions/orbo_animation_manager.h"

#include "game/audio/sound_manager.h"
#include "game/flight/camera.h"
#include "game/flight/child_layout.h"
#include "game/missions/registries.h"
#include "engine/media.h"
#include "engine/tween.h"

void OrboAnimationManager::onFirstActive() {
  if (SoundManager* narration = Managers::SoundManager().get()) narration->orbo = orbo;
}

void OrboAnimationManager::onFrame() {
  if (!snap) return;
  engine::SceneObject* guide = orbo.get();
  const engine::SceneObject* marker = orboFinalLerpPos.get();
  // Copies the marker's world position, z included, so the guide follows a marker that moves; the
  // slides set only local x and y.
  if (guide && marker) guide->setPosition(marker->position());
}

void OrboAnimationManager::ActivateOrbo(const std::shared_ptr<const engine::AnimationSet>& anim) {
  engine::SceneObject* guide = orbo.get();
  if (!guide) return;
  if (engine::SceneObject* body = guide->child(OrboChild::Body))
    if (auto* controller = body->getComponent<engine::AnimationController>()) controller->setAnimationSet(anim);
  if (const engine::SceneObject* marker = orboFinalLerpPos.get()) {
    const engine::Vec3 to = marker->localPosition();
    // The marker's local x and y become the guide's own, so the slide lands on the marker only if
    // both share a parent space.
    engine::tween::moveTo(*guide, {.x = to.x, .y = to.y},
                          {.time = kSlideSeconds, .ease = engine::Ease::Linear, .local = true,
                           .onComplete = engine::tween::call(*this, &OrboAnimationManager::SnapOrbo)});
  }
  guide->setActive(true);
}

void OrboAnimationManager::SnapOrbo() { snap = true; }

void OrboAnimationManager::DisableOrbo() {
  engine::SceneObject* guide = orbo.get();
  if (!guide) return;
  // Cleared before the slide starts, as onFrame would otherwise put the guide back on the speaking
  // marker.
  snap = false;
  if (const engine::SceneObject* marker = orboStarLerpPos.get()) {
    const engine::Vec3 to = marker->localPosition();
    engine::tween::moveTo(*guide, {.x = to.x, .y = to.y},
                          {.time = kSlideSeconds, .ease = engine::Ease::Linear, .local = true,
                           .onComplete = engine::tween::call(*this, &OrboAnimationManager::OrboBye)});
  }
}

void OrboAnimationManager::OrboBye() {
  if (engine::SceneObject* guide = orbo.get()) guide->setActive(false);
}

void OrboAnimationManager::CloseOrbo() {
  engine::SceneObject* guide = orbo.get();
  if (!guide) return;
  // A slide still running would otherwise keep moving the guide after it is parked.
  engine::tween::stop(*guide);
  guide->setActive(false);
  // Parked where it waits, and no longer held at the speaking place.
  if (const engine::SceneObject* marker = orboStarLerpPos.get()) {
    const engine::Vec3 at = marker->localPosition();
    guide->setLocalPosition({at.x, at.y, guide->localPosition().z});
  }
  snap = false;
}

void OrboAnimationManager::listFields(engine::Fields& fields) {
  fields.ref("orbo", orbo, engine::Wiring::Required)
      .ref("orboFinalLerpPos", orboFinalLerpPos, engine::Wiring::Required)
      .ref("orboStarLerpPos", orboStarLerpPos, engine::Wiring::Required)
      .ref("pinchzoom", pinchzoom);  // not read
}
