#pragma once
// A component that exists once: the first copy registers, later copies remove their object.

#include <typeinfo>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "game/core/run_context.h"

template <class T>
class Singleton : public engine::Component {
 public:
  bool isPersistant = true;  // the object survives scene loads

  /// The registered copy, or null once it is gone. Held as a component in the run context:
  /// T is incomplete while it is our base.
  static T* Instance() { return static_cast<T*>(RunContext::current().singleton(typeid(T)).get()); }

  /// Registers the first copy; a later persistent copy takes its object away at once.
  void onCreated() override {
    T* self = static_cast<T*>(this);
    engine::Ref<engine::Component>& instance = RunContext::of(engine()).singleton(typeid(T));
    if (!isPersistant) {
      instance = self;
      return;
    }
    engine::SceneObject& o = object();
    if (instance && instance.get() != self) {
      // Switched off now so no lookup by name finds the copy before it is gone at the end of the frame.
      o.setActive(false);
      engine().destroy(o);
    } else {
      instance = self;
    }
    if (!o.parent()) engine().dontDestroyOnLoad(o);
  }
};
