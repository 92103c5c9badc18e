#pragma once
// Components: behaviour attached to a scene object, called by the engine at fixed moments.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/type_id.h"

namespace engine {

class Engine;
class SceneObject;
class Collider;
struct Collision;
class RefRemap;
class Fields;

/// The hooks the engine calls over and over; it lists each component only under those it overrides.
enum RepeatingHook : unsigned { kFrameHook = 1u, kPhysicsStepHook = 2u, kEveryRepeatingHook = 3u };

class Component : public Object {
 public:
  Component() = default;
  /// A copy starts a life of its own: not yet attached, created or started.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  /// Tells the engine a component is gone, so lists of components are pruned only when needed.
  ~Component() override;

  /// The object this component is attached to (always alive while the component is).
  SceneObject& object() const { return *owner_; }
  /// False only for a component that was made but not yet added to an object.
  bool attached() const { return owner_ != nullptr; }
  /// The engine that runs the owner.
  Engine& engine() const;
  /// The component's own enabled flag.
  bool enabled() const { return enabled_; }
  /// Enables or disables the component; hooks run when its effective state changes.
  void setEnabled(bool on);
  /// Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  /// True once destruction was requested (it takes effect at the end of the frame).
  bool destroyPending() const { return destroyPending_; }
  /// The first component of type T on the same object, or null.
  template <class T>
  T* getComponent() const;

  // ---- hooks (override what the component needs) ----
  /// Once, when the owner is first active (all of a loaded scene before any first-active hook).
  virtual void onCreated() {}
  /// Each time the component becomes effectively enabled.
  virtual void onEnabled() {}
  /// Once, before the component's first frame or physics step.
  virtual void onFirstActive() {}
  /// Each frame while effectively enabled.
  virtual void onFrame() {}
  /// Each physics step while effectively enabled.
  virtual void onPhysicsStep() {}
  /// Each time the component stops being effectively enabled.
  virtual void onDisabled() {}
  /// Once, when the component or its object is destroyed (only if it was created).
  virtual void onDestroyed() {}
  /// Another collider entered a trigger of this object (or this object's trigger met it).
  virtual void onTriggerEnter(Collider& /*other*/) {}
  /// Another collider left a trigger contact with this object.
  virtual void onTriggerExit(Collider& /*other*/) {}
  /// A solid collision with this object began.
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  /// The object's world placement or layer may have changed, or it or this component is about to
  /// be destroyed: for components that keep a copy of it elsewhere. Only after watchObject().
  virtual void onObjectChanged() {}

  /// A copy of this component for a copied object.
  virtual std::unique_ptr<Component> clone() const = 0;
  /// The repeating hooks (RepeatingHook bits) this component overrides; all of them unless known.
  virtual unsigned repeatingHooks() const { return kEveryRepeatingHook; }
  /// Lists the component's reference fields (engine/fields.h): what a copy remaps and the
  /// wiring check looks at. Components with references override this rather than remapRefs.
  virtual void listFields(Fields& /*fields*/) {}
  /// After copying a hierarchy: point references into the original at the copies (by default,
  /// the references listFields names).
  virtual void remapRefs(const RefRemap& remap);

  // ---- timed routines ----
  /// Starts a routine owned by this component (runs at once to its first wait).
  RoutineHandle startRoutine(Routine routine);
  /// Stops one routine of this component; the handle is cleared.
  void stopRoutine(RoutineHandle& handle);
  /// Stops every routine of this component.
  void stopAllRoutines();

  // ---- repeating invocations (keep running while the object is inactive) ----
  /// Calls `fn` once after `delay` seconds of scaled time.
  void invoke(const std::string& name, float delay, std::function<void()> fn);
  /// Calls `fn` after `delay`, then every `interval` seconds of scaled time until cancelled.
  void invokeRepeating(const std::string& name, float delay, float interval, std::function<void()> fn);
  /// Cancels the invocations of this component with that name.
  void cancelInvoke(const std::string& name);
  /// Cancels every invocation of this component.
  void cancelInvoke();
  /// True while an invocation with that name is pending.
  bool isInvoking(const std::string& name) const;

 protected:
  /// Asks for onObjectChanged calls from now on (the component must be attached).
  void watchObject();

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;  // the owner holds this component, so it outlives it
  bool enabled_ = true;
  bool created_ = false;        // onCreated ran
  bool effective_ = false;      // onEnabled ran without a matching onDisabled
  bool started_ = false;        // onFirstActive ran
  bool destroyPending_ = false;  // destruction waits for the end of the frame
  bool destroyedHookRun_ = false;
  bool watchesObject_ = false;  // asked for onObjectChanged
  bool invoked_ = false;        // ever had an invocation: the others have none to cancel
  uint32_t typeId_ = 0;   // the id of the component's own class, once attached
  uint64_t addedAs_ = 0;  // its place in the engine's order of addition
  template <class T>
  friend T* componentAs(Component& c);
};

/// `c` as a T, or null when it is not one; after the first component of its class, a table lookup.
template <class T>
T* componentAs(Component& c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const uint32_t wanted = detail::typeId<T>();
    if (c.typeId_ == wanted) return static_cast<T*>(&c);
    if (c.typeId_ == 0) return dynamic_cast<T*>(&c);
    detail::Kinship& k = detail::kinship(c.typeId_, wanted);
    if (k == detail::Kinship::Unknown) k = dynamic_cast<T*>(&c) ? detail::Kinship::Is : detail::Kinship::IsNot;
    return k == detail::Kinship::Is ? static_cast<T*>(&c) : nullptr;
  } else {
    return dynamic_cast<T*>(&c);
  }
}

/// Base for concrete components: provides the copy used when objects are copied.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  unsigned repeatingHooks() const override {
    // A class derived from Derived without a ComponentOf of its own may override more.
    if (typeid(*this) != typeid(Derived)) return kEveryRepeatingHook;
    unsigned hooks = 0;
    if constexpr (!std::is_same_v<decltype(&Derived::onFrame), void (Component::*)()>) hooks |= kFrameHook;
    if constexpr (!std::is_same_v<decltype(&Derived::onPhysicsStep), void (Component::*)()>) hooks |= kPhysicsStepHook;
    return hooks;
  }
};

}  // namespace engine

// Component::getComponent is defined there, once SceneObject is complete.
#include "engine/scene_object.h"
// So that a component's listFields can list its fields wherever it includes this header.
#include "engine/fields.h"
