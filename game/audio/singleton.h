#pragma once
// A component that exists once: the first copy registers, later copies remove their object.

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene_object.h"

template <class T>
class Singleton : public engine::Component {
 public:
  // The copy that registered first. Held as a component: T is incomplete while it is our base.
  inline static engine::Ref<engine::Component> instance;
  bool isPersistant = true;  // the object survives scene loads

  /// The registered copy, or null once it is gone.
  static T* Instance() { return static_cast<T*>(instance.get()); }

  /// Registers the first copy; a later persistent copy takes its object away at once.
  void onCreated() override {
    T* self = static_cast<T*>(this);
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
