/*
 * Builds scene objects in layers, each helper adding one thing to the object the simpler one made.
 * An interface button, for example, passes through `child` for its place, `element` for its
 * rectangle, `imageElement` for its picture and `buttonElement` for the click. The helpers return
 * references to what they made, so callers can go on to set it up or hang children on it.
 * `placedAt` guards the order in which children are created, since some readers find them by
 * position.
 */
#include "content/kit.h"

#include <cassert>
#include <string>

#include "content/art.h"
#include "engine/log.h"

namespace content {

std::shared_ptr<engine::Sprite> sprite(const std::string& name, const std::string& art, engine::Vec2 size,
                                       engine::Rgba color, engine::Rgba accent,
                                       std::map<std::string, float> parameters) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  s->art = art;
  // The drawing is looked up from `art` here, so changing `art` on the finished sprite would leave
  // `drawing` as it was.
  s->drawing = drawingNamed(art);
  s->size = size;
  s->color = color;
  s->accent = accent;
  s->parameters = std::move(parameters);
  return s;
}

// Compares the object's present place among its siblings with the expected one. With `index` 1, an
// object created as the third child has sibling index 2, so the mismatch is logged with both
// numbers.
engine::SceneObject& placedAt(int index, engine::SceneObject& object) {
  if (object.siblingIndex() != index) {
    engine::log::error("content: \"" + object.name() + "\" was built as child " + std::to_string(object.siblingIndex()) +
                       ", where its readers look for child " + std::to_string(index));
    // A string literal is never null, so `!` makes this false and the assert always fires. With
    // NDEBUG defined it vanishes, and the error above is then the only sign before the object is
    // returned anyway.
    assert(!"a prefab's children are out of step with their layout");
  }
  return object;
}

engine::SceneObject& child(engine::SceneObject& parent, const std::string& name, engine::Vec3 local) {
  auto& o = parent.engine().createObject(name, &parent);
  o.setLocalPosition(local);
  return o;
}

engine::SceneObject& spriteChild(engine::SceneObject& parent, const std::string& name,
                                 std::shared_ptr<engine::Sprite> spr, engine::Vec3 local, int order) {
  auto& o = child(parent, name, local);
  auto& r = o.addComponent<engine::SpriteRenderer>();
  r.setSprite(std::move(spr));
  r.setSortingOrder(order);
  return o;
}

// `size` is in canvas units but `local` is in world units: a 200-wide element reaches 1 world unit
// to either side of its centre.
engine::SceneObject& element(engine::SceneObject& parent, const std::string& name, engine::Vec2 size,
                             engine::Vec3 local) {
  auto& o = child(parent, name, local);
  o.addComponent<engine::RectTransform>(size);
  return o;
}

engine::Image& imageElement(engine::SceneObject& parent, const std::string& name, std::shared_ptr<engine::Sprite> spr,
                            engine::Vec2 size, engine::Vec3 local, engine::Rgba color) {
  auto& img = element(parent, name, size, local).addComponent<engine::Image>(std::move(spr));
  img.setColor(color);
  return img;
}

engine::Text& textElement(engine::SceneObject& parent, const std::string& name, const std::string& text,
                          engine::Vec2 size, float fontSize, engine::Vec3 local, engine::Rgba color) {
  auto& t = element(parent, name, size, local).addComponent<engine::Text>(text);
  t.setFontSize(fontSize);
  t.setColor(color);
  // Centred by default; a caller wanting another alignment sets it on the returned text.
  t.setAlignment(engine::TextAlignment::MiddleCenter);
  return t;
}

engine::Text& textElement(engine::SceneObject& parent, const std::string& name, engine::Message text,
                          engine::Vec2 size, float fontSize, engine::Vec3 local, engine::Rgba color) {
  // The empty std::string selects the plain-text overload. Passing `text` itself would make this
  // function call itself without end.
  auto& t = textElement(parent, name, std::string(), size, fontSize, local, color);
  t.setMessage(text.id);
  return t;
}

engine::Button& buttonElement(engine::SceneObject& parent, const std::string& name,
                              std::shared_ptr<engine::Sprite> spr, engine::Vec2 size, engine::Vec3 local) {
  auto& img = imageElement(parent, name, std::move(spr), size, local);
  // The button sits on the same object as its image, so a label added under the button's object is
  // a child of the picture too.
  return img.object().addComponent<engine::Button>();
}

engine::SceneObject& inactive(engine::SceneObject& o) {
  o.setActive(false);
  return o;
}

// The set and its single state share `name`, so one string identifies both.
std::shared_ptr<const engine::AnimationSet> motion(const std::string& name, engine::ProceduralMotion kind,
                                                   float amplitude, float frequency) {
  auto set = std::make_shared<engine::AnimationSet>();
  set->name = name;
  engine::AnimationState state;
  state.name = name;
  state.clip.motion = kind;
  state.clip.amplitude = amplitude;
  state.clip.frequency = frequency;
  set->states.push_back(state);
  return set;
}

engine::ParticleEffect& sparkBurst(engine::SceneObject& object, engine::Rgba color, int count, bool playOnAwake) {
  auto& p = object.addComponent<engine::ParticleEffect>();
  p.playOnAwake = playOnAwake;
  p.looping = false;
  p.duration = 0.4f;
  p.burstCount = count;
  p.emissionRate = 25;
  p.startSize = 0.3f;
  // At 3.2 units a second for 0.75 seconds, a spark travels about 2.4 units.
  p.startSpeed = 3.2f;
  p.startLifetime = 0.75f;
  // The spread counts to each side of `direction`, so 180 degrees covers the full circle and the
  // upward direction favours no side.
  p.spreadDegrees = 180;
  p.direction = {0, 1};
  p.setStartColor(color);
  return p;
}

// The object's layer is left alone, so the caller decides what the circle can meet.
engine::CircleCollider& circle(engine::SceneObject& object, float radius, bool trigger) {
  auto& c = object.addComponent<engine::CircleCollider>();
  c.setRadius(radius);
  c.setTrigger(trigger);
  return c;
}

}  // namespace content
