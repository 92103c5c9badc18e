/*
 * Keeps a tree of owned nodes whose structure, active state and world placement stay consistent as
 * nodes move. A structural move takes the node's unique_ptr out of one sibling list, puts it into
 * another place and tells the engine. World placement is lazy: a local setter marks the subtree
 * stale, and the next read works it out from the parent chain. World setters convert to local
 * values and go through the local setters, so marking and watcher notices have a single path.
 */
#include "engine/scene_object.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  engine_->indexName(*this);
}

SceneObject::~SceneObject() {
  engine_->unindexName(*this);
  // Components go before children, so a component's destructor may still see its children.
  components_.clear();
  children_.clear();
}

Scene& SceneObject::scene() const { return *scene_; }

void SceneObject::setName(std::string name) {
  if (name == name_) return;
  // The engine is handed the object, not a name, so the old name must still be in place here and
  // the new one before indexing again.
  engine_->unindexName(*this);
  name_ = std::move(name);
  engine_->indexName(*this);
}

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* at = this;
  while (at && !path.empty()) {
    // Each pass takes one name off the path: "a/b" looks for "a", then for "b" under it. Only the
    // first child of a given name is followed, with no return to a later namesake.
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this object and gives null, not the object itself.
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

// An object without a parent must already be in a scene, whose roots are then its siblings.
SceneObject::Children& SceneObject::siblings() const {
  return parent_ ? parent_->children_ : scene_->roots_;
}

int SceneObject::siblingIndex() const {
  const auto& sib = siblings();
  // Most lookups come while nothing moved since the last one: try where it was found then.
  if (siblingHint_ < sib.size() && sib[siblingHint_].get() == this) return static_cast<int>(siblingHint_);
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) {
      siblingHint_ = i;
      return static_cast<int>(i);
    }
  return -1;
}

void SceneObject::setSiblingIndex(int index) {
  auto& sib = siblings();
  auto self = detachFromSiblings();
  // Clamped after detaching, so the index counts the list without this object: moving A to 2 in A,
  // B, C leaves B, C and inserts at the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, std::move(self));
  ++engine_->hierarchyMoves_;
  engine_->hierarchyChanged();
}

// The object must be in its sibling list, and parent_ and scene_ must still name the old place.
// The caller takes ownership; dropping the result destroys the object.
std::unique_ptr<SceneObject> SceneObject::detachFromSiblings() {
  engine_->hierarchyChanged();
  auto& sib = siblings();
  auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  sib.erase(it);
  return self;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPlacement) {
  // A null parent for an object already at the top level still goes through when it is persistent
  // but outside the persistent scene, as that moves it there.
  if (newParent == parent_ && (newParent || scene_ == &engine_->persistentScene() || !persistent_)) return;
  if (newParent && newParent->isChildOf(*this)) {
    log::error("engine: cannot make \"" + name_ + "\" a child of its own descendant \"" + newParent->name_ + "\"");
    return;
  }
  // Read before the move, while the old parents still apply. Reading also leaves the placement
  // fresh, without which placementChanged below would return early.
  const Vec3 worldPos = position(), worldEuler = eulerAngles(), worldScale = lossyScale();
  std::unique_ptr<SceneObject> self = detachFromSiblings();
  parent_ = newParent;
  // An object kept across loads goes back to the persistent scene when it is detached.
  Scene* target = newParent ? newParent->scene_ : (persistent_ ? &engine_->persistentScene() : scene_);
  (newParent ? newParent->children_ : target->roots_).push_back(std::move(self));
  forEachInHierarchy([target](SceneObject& o) { o.scene_ = target; });
  ++engine_->hierarchyMoves_;
  engine_->hierarchyChanged();
  placementChanged();  // a new chain of parents above
  if (keepWorldPlacement) {
    setPosition(worldPos);
    setEulerAngles(worldEuler);
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives a local 3; under a parent scale of 0 the world
    // value is used as the local one.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    setLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                   div(worldScale.z, parentScale.z)});
  }
  // Comes last, so components refreshed by a change of active state find the object in its new
  // place.
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  if (scene_) refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_ && scene_ != nullptr;
  // Children depend on this object only through its effective state, so if that is unchanged the
  // walk can stop: a switch under an inactive parent goes no further.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  engine_->hierarchyChanged();
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 0; i < components_.size(); ++i) engine_->refreshComponent(*components_[i]);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActiveInHierarchy(activeInHierarchy_);
}

// ---- transform ----

void SceneObject::placementChanged() {
  if (worldStale_) return;  // nobody read it since the last change: everything under it is stale too
  worldStale_ = true;
  // Moves once per step from fresh to stale, not once per setter: two moves with no read between
  // them raise it by one.
  ++transformVersion_;
  if (watched_) notifyWatchers();
  for (const auto& c : children_) c->placementChanged();
}

void SceneObject::notifyWatchers() {
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component& c = *components_[i]; c.watchesObject_) c.onObjectChanged();
}

void SceneObject::recomputeWorld() const {
  if (parent_) {
    // The parent must be fresh first: its world fields are read directly below, and a fresh object
    // under a stale parent would be missed by placementChanged's early return.
    parent_->refreshWorld();
    worldScale_ = parent_->worldScale_.scaled(localScale_);
    worldEuler_ = parent_->worldEuler_ + localEuler_;
    worldPosition_ = parent_->transformPoint(localPosition_);
  } else {
    worldScale_ = localScale_;
    worldEuler_ = localEuler_;
    worldPosition_ = localPosition_;
  }
  worldStale_ = false;
}

void SceneObject::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void SceneObject::setEulerAngles(Vec3 world) {
  setLocalEulerAngles(parent_ ? world - parent_->eulerAngles() : world);
}

// Scales, then turns, then moves: local (1, 0) at scale 2, angle 180 and origin (5, 0) becomes (2,
// 0), (-2, 0) and finally (3, 0).
Vec3 SceneObject::transformPoint(Vec3 local) const {
  const Vec3 s = lossyScale();
  const Vec2 turned = rotated(Vec2{local.x * s.x, local.y * s.y}, eulerAngles().z);
  const Vec3 origin = position();
  return {origin.x + turned.x, origin.y + turned.y, origin.z + local.z * s.z};
}

// Undoes transformPoint's steps in reverse order: (3, 0) in that example goes back through (-2, 0)
// and (2, 0) to (1, 0). An axis of scale 0 has no inverse and gives 0.
Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
  const Vec3 origin = position(), s = lossyScale();
  const Vec2 back = rotated(Vec2{world.x - origin.x, world.y - origin.y}, -eulerAngles().z);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(back.x, s.x), div(back.y, s.y), div(world.z - origin.z, s.z)};
}

Vec3 SceneObject::up() const {
  const Vec2 u = rotated(Vec2{0, 1}, eulerAngles().z);
  return {u.x, u.y, 0};
}

Vec3 SceneObject::right() const {
  const Vec2 r = rotated(Vec2{1, 0}, eulerAngles().z);
  return {r.x, r.y, 0};
}

// ---- components ----

Component& SceneObject::addComponentInstance(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  // typeid on the reference yields the component's actual class, not Component. Owner and type are
  // set before registration because hooks may run during it.
  c.typeId_ = detail::typeIdOf(typeid(c));
  components_.push_back(std::move(component));
  engine_->registerComponent(c);
  return c;
}

}  // namespace engine
