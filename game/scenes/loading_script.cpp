/*
 * Animates the loading bar with a tween that sets the fill's width step by step, then starts the
 * completion effects. A wider sprite grows around its middle, so each step also moves the fill.
 */
#include "game/scenes/loading_script.h"

#include "engine/media.h"
#include "engine/tween.h"
#include "game/scenes/child_layout.h"

void LoadingScript::onFirstActive() {
  engine::tween::valueTo(object(), {0, kFullWidth},
                         {.time = kFillSeconds,
                          .onUpdate = engine::tween::call(*this, &LoadingScript::setLoading),
                          .onComplete = engine::tween::call(*this, &LoadingScript::finishLoading)});
}

void LoadingScript::setLoading(float val) {
  engine::SceneObject* fill = fillObject.get();
  auto* sprite = fill ? fill->getComponent<engine::SpriteRenderer>() : nullptr;
  if (!sprite) return;
  // The bar grows from its left end: that end stays where the scene data put it.
  engine::Vec3 at = fill->localPosition();
  // Taken once, before the first width change, because later positions already include the shift.
  // A fill at x 0 and 4 wide has its edge at -2; at width 6 its middle moves to -2 + 3 = 1.
  if (!leftEdge_) leftEdge_ = at.x - sprite->size().x / 2;
  sprite->setWidth(val);
  at.x = *leftEdge_ + sprite->size().x / 2;
  fill->setLocalPosition(at);
}

void LoadingScript::finishLoading() {
  // The two effects are independent: a missing object skips its own effect only.
  if (engine::SceneObject* fill = fillObject.get())
    if (engine::SceneObject* frame = fill->parent()) engine::tween::playEvent(*frame);
  if (engine::SceneObject* effect = object().child(LoadingPanelChild::CompletionEffect))
    if (auto* particles = effect->getComponent<engine::ParticleEffect>()) particles->play();
}

void LoadingScript::listFields(engine::Fields& fields) {
  fields.ref("fillObject", fillObject, engine::Wiring::Required);
}
