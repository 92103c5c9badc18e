#pragma once
// Small builders for scene data: sprites, world objects, interface elements.

#include <memory>
#include <string>

#include "engine/art.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace content {

/// A procedural sprite (the front end paints `art`) of `size` world units.
std::shared_ptr<engine::Sprite> sprite(const std::string& name, const std::string& art, engine::Vec2 size,
                                       engine::Rgba color, engine::Rgba accent = {1, 1, 1, 1},
                                       std::map<std::string, float> parameters = {});

/// A colour from 0..255 channels.
constexpr engine::Rgba rgb(int r, int g, int b, int a = 255) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

/// A child object at a local position.
engine::SceneObject& child(engine::SceneObject& parent, const std::string& name, engine::Vec3 local = {});

/// `object`, checked to sit at `index` among its parent's children: the layouts its readers
/// reach by position (game/flight/child_layout.h and the like). A builder out of step stops here.
engine::SceneObject& placedAt(int index, engine::SceneObject& object);

/// A child object drawn with `spr` at its natural size.
engine::SceneObject& spriteChild(engine::SceneObject& parent, const std::string& name,
                                 std::shared_ptr<engine::Sprite> spr, engine::Vec3 local = {}, int order = 0);

/// An interface element of `size` canvas units at a local position (world units: canvas units / 100).
engine::SceneObject& element(engine::SceneObject& parent, const std::string& name, engine::Vec2 size,
                             engine::Vec3 local = {});

/// An image element.
engine::Image& imageElement(engine::SceneObject& parent, const std::string& name, std::shared_ptr<engine::Sprite> spr,
                            engine::Vec2 size, engine::Vec3 local = {}, engine::Rgba color = {1, 1, 1, 1});

/// A text element showing `text` as it is (a number, a name from outside).
engine::Text& textElement(engine::SceneObject& parent, const std::string& name, const std::string& text,
                          engine::Vec2 size, float fontSize, engine::Vec3 local = {},
                          engine::Rgba color = {1, 1, 1, 1});
/// A text element showing `text` in the current language: `N_("Mola")`.
engine::Text& textElement(engine::SceneObject& parent, const std::string& name, engine::Message text,
                          engine::Vec2 size, float fontSize, engine::Vec3 local = {},
                          engine::Rgba color = {1, 1, 1, 1});

/// A round button with an image of `spr`.
engine::Button& buttonElement(engine::SceneObject& parent, const std::string& name,
                              std::shared_ptr<engine::Sprite> spr, engine::Vec2 size, engine::Vec3 local = {});

/// `o`, switched off (scene data that starts hidden).
engine::SceneObject& inactive(engine::SceneObject& o);

/// Calls `method` on `target` when `b` is clicked, as long as the target lives.
template <class C>
void onClick(engine::Button& b, engine::Ref<C> target, void (C::*method)()) {
  b.onClick.addListener([target, method] {
    if (C* c = target.get()) (c->*method)();
  });
}

/// An animation set of one looping procedural motion (bob, wave, pulse, spin...).
std::shared_ptr<const engine::AnimationSet> motion(const std::string& name, engine::ProceduralMotion kind,
                                                   float amplitude, float frequency = 1);

/// A one-off burst of sparks on `object`, flying out every way; it plays when switched on unless told not to.
engine::ParticleEffect& sparkBurst(engine::SceneObject& object, engine::Rgba color, int count, bool playOnAwake);

/// A circle collider on `object`.
engine::CircleCollider& circle(engine::SceneObject& object, float radius, bool trigger);

}  // namespace content
