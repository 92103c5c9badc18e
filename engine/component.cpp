/*
 * Passes a component's requests on to the engine that runs its owner, where routines, invocations
 * and the lists of hooks are kept. engine() and the calls built on it need an attached component,
 * while setEnabled, isActiveAndEnabled and the destructor test for an owner first and also work
 * without one.
 */
#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

Component::~Component() {
  if (owner_) {
    // Engine::endOfFrame and Engine::runInvocations compare this count with the last one they saw
    // to decide whether entries of dead components need clearing.
    ++owner_->engine().componentsDestroyed_;
    owner_->engine().hierarchyChanged();
  }
}

Engine& Component::engine() const { return owner_->engine(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) owner_->engine().refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return owner_ && enabled_ && !destroyPending_ && owner_->activeInHierarchy();
}

void Component::watchObject() {
  watchesObject_ = true;
  owner_->watched_ = true;
}

RoutineHandle Component::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }
void Component::remapRefs(const RefRemap& remap) {
  Fields fields(remap);
  listFields(fields);
}

void Component::stopRoutine(RoutineHandle& handle) { engine().stopRoutine(handle); }
void Component::stopAllRoutines() { engine().stopRoutines(*this); }

void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
  // An interval below zero marks a single call.
  engine().addInvocation(*this, name, delay, -1, std::move(fn));
}
void Component::invokeRepeating(const std::string& name, float delay, float interval, std::function<void()> fn) {
  engine().addInvocation(*this, name, delay, interval, std::move(fn));
}
void Component::cancelInvoke(const std::string& name) { engine().cancelInvocations(*this, &name); }
void Component::cancelInvoke() { engine().cancelInvocations(*this, nullptr); }
bool Component::isInvoking(const std::string& name) const { return engine().isInvoking(*this, name); }

}  // namespace engine
