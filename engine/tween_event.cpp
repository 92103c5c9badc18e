/*
 * Starts and stops a configured tween on its own object, and lets callers do the same by object
 * and event name. play() keeps what tween::start returns so that stop() can end that tween later;
 * 0 stands for nothing to stop.
 */
#include "engine/tween.h"

namespace engine {

void TweenEvent::play() {
  playing_ = tween::start(object(), kind, axes, range, point, params);
}

void TweenEvent::stop() {
  if (playing_ != 0) tween::stop(object(), playing_);
  playing_ = 0;
}

void TweenEvent::onEnabled() {
  if (playOnEnable) play();
}

void TweenEvent::remapRefs(const RefRemap& remap) {
  params.onUpdate.remapRefs(remap);
  params.onComplete.remapRefs(remap);
}

namespace tween {

namespace {
TweenEvent* findEvent(const SceneObject& object, std::string_view name) {
  // An empty name takes the object's first event; among events with the same name the first one
  // wins.
  for (TweenEvent* e : object.getComponents<TweenEvent>())
    if (name.empty() || e->name == name) return e;
  return nullptr;
}
}  // namespace

bool playEvent(SceneObject& object, std::string_view name) {
  TweenEvent* e = findEvent(object, name);
  if (e) e->play();
  return e != nullptr;
}

bool stopEvent(SceneObject& object, std::string_view name) {
  TweenEvent* e = findEvent(object, name);
  if (e) e->stop();
  return e != nullptr;
}

}  // namespace tween

}  // namespace engine
