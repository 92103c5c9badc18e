#pragma once
// Scene objects: a named node with a transform, ordered children and components.
//
// Rotations in this 2D engine compose about z: a child's world angle is its parent's
// plus its own, and its position is turned and scaled by its parents.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Engine;
class Scene;

class SceneObject final : public Object {
 public:
  SceneObject(Engine& engine, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  /// The engine that owns this object.
  Engine& engine() const { return *engine_; }
  /// The scene this object belongs to (the persistent scene for objects that survive loads).
  Scene& scene() const;

  const std::string& name() const { return name_; }
  /// Renames the object; lookups by name follow at once.
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  /// Collision layer, 0..31.
  int layer() const { return layer_; }
  void setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (watched_) notifyWatchers();
  }

  // ---- activation ----
  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its parents.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Switches the object on or off; components get their hooks when the effective state changes.
  void setActive(bool on);
  /// True once destruction has been requested (it takes effect at the end of the frame).
  bool destroyPending() const { return destroyPending_; }
  /// True once the object was marked to survive scene loads.
  bool persistent() const { return persistent_; }

  // ---- hierarchy ----
  /// The parent, or null at the top level.
  SceneObject* parent() const { return parent_; }
  /// Number of direct children.
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child by index, or null when there is no such child.
  SceneObject* child(int index) const;
  /// Direct child with that name, or null; a "a/b" path descends.
  SceneObject* findChild(std::string_view path) const;
  /// Position among the parent's (or the scene's top-level) children.
  int siblingIndex() const;
  /// Moves this object to another place among its siblings.
  void setSiblingIndex(int index);
  /// Re-parents this object (null: top level of its scene); keeps the world placement when asked.
  void setParent(SceneObject* parent, bool keepWorldPlacement = true);
  /// True when `ancestor` is this object or one of its parents.
  bool isChildOf(const SceneObject& ancestor) const;
  /// Calls `fn` on this object and every descendant, parents before children.
  template <class Fn>
  void forEachInHierarchy(Fn&& fn);

  // ---- transform ----
  // The world placement is worked out from the local values up the parent chain when first read
  // after a change, and kept until the object, a parent or the chain itself changes again.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    if (!sameBits(p, localPosition_)) {
      localPosition_ = p;
      placementChanged();
    }
  }
  /// Local Euler angles in degrees (z turns in the plane).
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 e) {
    if (!sameBits(e, localEuler_)) {
      localEuler_ = e;
      placementChanged();
    }
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    if (!sameBits(s, localScale_)) {
      localScale_ = s;
      placementChanged();
    }
  }
  /// World position.
  Vec3 position() const {
    refreshWorld();
    return worldPosition_;
  }
  void setPosition(Vec3 world);
  /// World Euler angles: parents' angles added to the object's own.
  Vec3 eulerAngles() const {
    refreshWorld();
    return worldEuler_;
  }
  void setEulerAngles(Vec3 world);
  /// Product of the object's and its parents' scales.
  Vec3 lossyScale() const {
    refreshWorld();
    return worldScale_;
  }
  /// Rotates about the object's own axes by Euler angles in degrees.
  void rotate(Vec3 euler) { setLocalEulerAngles(localEuler_ + euler); }
  /// Changes whenever the world placement may have changed: a setter of this object or of a
  /// parent, or re-parenting. Equal values mean nothing moved in between.
  uint64_t transformVersion() const {
    refreshWorld();  // a fresh placement is what the next change marks stale, moving the version
    return transformVersion_;
  }
  /// The object's up axis (local +y) in world space.
  Vec3 up() const;
  /// The object's right axis (local +x) in world space.
  Vec3 right() const;
  /// A point in this object's local space, in world space.
  Vec3 transformPoint(Vec3 local) const;
  /// A world point in this object's local space.
  Vec3 inverseTransformPoint(Vec3 world) const;

  // ---- components ----
  /// Adds a component; its hooks run at once if the object is active (after the build of a loading scene).
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  /// Adds an already made component.
  Component& addComponentInstance(std::unique_ptr<Component> component);
  /// The first component of type T, or null.
  template <class T>
  T* getComponent() const;
  /// Every component of type T on this object.
  template <class T>
  std::vector<T*> getComponents() const;
  /// The first T on this object or a descendant (inactive ones too when asked), or null.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  /// Every T on this object and its descendants.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  /// The first T on this object or a parent, or null.
  template <class T>
  T* getComponentInParent() const;
  /// All components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;
  using Children = std::vector<std::unique_ptr<SceneObject>>;
  Children& siblings() const;
  std::unique_ptr<SceneObject> detachFromSiblings();
  void refreshActiveInHierarchy(bool parentActive);
  static bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
  /// Marks the world placement of this object and everything under it stale.
  void placementChanged();
  void refreshWorld() const {
    if (worldStale_) recomputeWorld();
  }
  void recomputeWorld() const;
  /// Calls onObjectChanged on the components that watch this object.
  void notifyWatchers();

  Engine* engine_;  // the engine owns every object and outlives it
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;  // the parent owns this object, so it outlives it
  Children children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once the object is placed in a scene
  bool destroyPending_ = false;
  bool persistent_ = false;  // kept across scene loads
  bool tornDown_ = false;    // its components got their final hooks
  bool watched_ = false;     // a component asked for onObjectChanged
  mutable size_t siblingHint_ = 0;  // where siblingIndex last found it
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  // The world placement as last worked out; stale ones have stale descendants too.
  mutable Vec3 worldPosition_{};
  mutable Vec3 worldEuler_{};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool worldStale_ = true;
  uint64_t transformVersion_ = 0;
};

/// Maps objects and components of a copied hierarchy to their copies.
class RefRemap {
 public:
  /// Records that `original` was copied as `copy`.
  void add(const Object& original, Object& copy) { map_[original.instanceId()] = Ref<Object>(&copy); }
  /// Points `ref` at the copy of its target when the target was copied; otherwise leaves it.
  template <class T>
  void apply(Ref<T>& ref) const {
    if (T* t = ref.get()) {
      auto it = map_.find(t->instanceId());
      if (it != map_.end())
        if (auto* c = dynamic_cast<T*>(it->second.get())) ref = Ref<T>(c);
    }
  }

 private:
  std::unordered_map<int32_t, Ref<Object>> map_;
};

// ---- template implementations ----

template <class Fn>
void SceneObject::forEachInHierarchy(Fn&& fn) {
  fn(*this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInHierarchy(fn);
}

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
  return static_cast<T&>(addComponentInstance(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_)
    if (!c->destroyPending_)
      if (auto* t = componentAs<T>(*c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyPending_)
      if (auto* t = componentAs<T>(*c)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (const auto& ch : children_)
    if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (auto* t : getComponents<T>()) out.push_back(t);
  for (const auto& ch : children_)
    for (auto* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Component::getComponent() const {
  return owner_->template getComponent<T>();
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
