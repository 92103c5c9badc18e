/*
 * Runs a world of scene objects frame by frame: it owns the loaded scene and the objects kept
 * across loads, calls component hooks in a fixed order, and drives routines, timed invocations,
 * physics steps and scene changes. Hooks may create, destroy, move or disable nearly anything
 * while lists are being walked, so the lists hold Refs, walks go by index, and destroying or
 * loading only records a request that endOfFrame carries out. While buildDepth_ is above zero, new
 * components are listed but get no hooks; activateBuilt gives them those once the whole hierarchy
 * stands.
 */
#include "engine/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <typeinfo>

#include "engine/events.h"
#include "engine/log.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
// With a fixed step of 0.02 s and a frame of 0.2 s, eight steps run and the remaining 0.04 s is
// dropped.
constexpr int kMaxPhysicsStepsPerFrame = 8;
// A limit per invocation and frame. Calls beyond it are not lost: the due time stays in the past
// and the next frame carries on from there.
constexpr int kMaxInvocationCatchUp = 16;
constexpr float kAsyncLoadStep = 0.3f;  // progress gained per frame of an asynchronous load
constexpr const char* kPreferencesFile = "preferences.json";
}  // namespace

Engine::Engine(EngineConfig config)
    : random_(config.seed),
      screen_(config.screen),
      dataDirectory_(std::move(config.dataDirectory)),
      profileDirectory_(dataDirectory_),
      checkWiring_(config.checkWiring) {
  if (!dataDirectory_.empty()) {
    // A host that found the directory unusable has said so once already; files saved there
    // report their own failures.
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing out of the
    // constructor.
    std::filesystem::create_directories(dataDirectory_, ec);
  }
  devicePrefs_ = std::make_unique<PreferenceStore>(dataDirectory_.empty() ? std::filesystem::path{}
                                                                           : dataDirectory_ / kPreferencesFile);
  // Index -1 marks a scene that is not among the registered ones. It exists for the engine's whole
  // life, so dontDestroyOnLoad can move objects into it at any time.
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  gCurrent = this;
}

Engine::~Engine() {
  // Set before any hook runs: refreshComponent returns at once from here on, so hooks that enable
  // or add components start nothing new.
  tearingDown_ = true;
  if (active_) tearDown(*active_);
  tearDown(*persistent_);
  routines_.clear();
  invocations_.clear();
  invocationTimes_.clear();
  // Objects have to go while the engine's members still stand, because each attached component's
  // destructor raises a counter in the engine.
  active_.reset();
  hierarchyChanged();
  persistent_->roots_.clear();
  // Comes after the teardown hooks, so that preferences they set are written too.
  prefs().flush();
  if (gCurrent == this) gCurrent = nullptr;
}

Engine* Engine::current() { return gCurrent; }

void Engine::useProfileDirectory(std::filesystem::path directory, std::set<std::string, std::less<>> deviceKeys) {
  // Written through the store in use until now, before profilePrefs_ is reset or replaced below.
  prefs().flush();
  // Without a data directory, or with an empty or identical profile directory, there is no
  // separate profile: files and preferences go back to the device's own.
  if (dataDirectory_.empty() || directory.empty() || directory == dataDirectory_) {
    profileDirectory_ = dataDirectory_;
    profilePrefs_.reset();
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);  // a folder that cannot be made reports at its first save
  profileDirectory_ = std::move(directory);
  profilePrefs_ = std::make_unique<PreferenceStore>(profileDirectory_ / kPreferencesFile);
  profilePrefs_->routeKeys(devicePrefs_.get(), std::move(deviceKeys));
}

std::string Engine::persistentDataPath() const {
  // Trailing slashes go, but a lone "/" stays: "/data//" becomes "/data".
  std::string s = profileDirectory_.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// ---- objects ----

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  // Objects can be made before any scene is loaded; a nameless scene with index -1 then holds
  // them.
  if (!active_) active_ = std::make_unique<Scene>("", -1);
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& obj = *owned;
  if (parent) {
    obj.parent_ = parent;
    // A child joins its parent's scene, so one made under an object kept across loads is kept as
    // well.
    obj.scene_ = parent->scene_;
    parent->children_.push_back(std::move(owned));
  } else {
    obj.scene_ = active_.get();
    active_->roots_.push_back(std::move(owned));
  }
  hierarchyChanged();
  // Done only after the object is linked to its parent or scene. A root has nothing above it that
  // could be inactive, hence true.
  obj.refreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  return obj;
}

namespace {
// Copies one object's own state and components, then its children, recording each pair.
void copyInto(const SceneObject& from, SceneObject& to, Engine& engine, RefRemap& remap,
              std::vector<std::pair<Component*, Component*>>& copies) {
  // Both objects and components are recorded, since a reference field may point at either kind.
  remap.add(from, to);
  to.setTag(from.tag());
  to.setLayer(from.layer());
  to.setLocalPosition(from.localPosition());
  to.setLocalEulerAngles(from.localEulerAngles());
  to.setLocalScale(from.localScale());
  to.setActive(from.activeSelf());
  for (const auto& c : from.components()) {
    // A component about to go gets no copy and so no entry in the remap.
    if (c->destroyPending()) continue;
    Component& copy = to.addComponentInstance(c->clone());
    remap.add(*c, copy);
    copies.emplace_back(c.get(), &copy);
  }
  for (int i = 0; i < from.childCount(); ++i) {
    const SceneObject& ch = *from.child(i);
    SceneObject& chCopy = engine.createObject(ch.name(), &to);
    copyInto(ch, chCopy, engine, remap, copies);
  }
}
}  // namespace

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  // Holds back the hooks of the copies until references are remapped; otherwise onCreated could
  // run on a component still pointing into the original.
  ++buildDepth_;
  SceneObject& root = createObject(original.name() + "(Clone)", parent);
  RefRemap remap;
  std::vector<std::pair<Component*, Component*>> copies;
  copyInto(original, root, *this, remap, copies);
  // Needs every copy to exist, as a component may refer to one that comes later in the hierarchy.
  for (auto& [from, to] : copies) to->remapRefs(remap);
  --buildDepth_;
  // Inside another build, such as a scene builder, the outermost build does the activation.
  if (buildDepth_ == 0) activateBuilt(root);
  return root;
}

SceneObject& Engine::instantiate(const Prefab& prefab, SceneObject* parent) {
  ++buildDepth_;
  SceneObject& root = createObject(prefab.name + "(Clone)", parent);
  // Components the builder adds are registered at once but get their first hooks only in
  // activateBuilt, so the builder can finish setting them up.
  if (prefab.build) prefab.build(root);
  --buildDepth_;
  if (buildDepth_ == 0) activateBuilt(root);
  return root;
}

void Engine::destroy(SceneObject& object) {
  // Also covers a child of an object already being destroyed, since the loop below marks the whole
  // hierarchy.
  if (object.destroyPending_) return;
  hierarchyChanged();
  object.forEachInHierarchy([](SceneObject& o) {
    o.destroyPending_ = true;
    if (o.watched_) o.notifyWatchers();
  });
  // Only the top object is queued: processDestroyQueue walks down from it and frees the children
  // along with it.
  destroyQueue_.emplace_back(&object);
}

void Engine::destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  // Makes runInvocations look for invocations of this component at its next pass, even those not
  // yet due.
  ++destroysAsked_;
  hierarchyChanged();
  if (component.watchesObject_) component.onObjectChanged();
  destroyQueue_.emplace_back(&component);
}

void Engine::dontDestroyOnLoad(SceneObject& object) {
  // Only roots change scene here, so a child is first cut loose from its parent.
  if (object.parent_) object.setParent(nullptr, true);
  object.persistent_ = true;
  if (object.scene_ == persistent_.get()) return;
  // Ownership passes through this local: the object leaves the old scene's roots before the other
  // scene takes it, and nothing is freed in between.
  std::unique_ptr<SceneObject> self = object.detachFromSiblings();
  persistent_->roots_.push_back(std::move(self));
  ++hierarchyMoves_;  // the objects kept across loads come after the scene's
  // Each object holds its own scene pointer, so the descendants need the change as well as the
  // root.
  object.forEachInHierarchy([this](SceneObject& o) { o.scene_ = persistent_.get(); });
  hierarchyChanged();
}

void Engine::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    // The size is read again on each turn, so roots that fn appends are visited too.
    for (size_t i = 0; i < s->roots_.size(); ++i) s->roots_[i]->forEachInHierarchy(fn);
  }
}

void Engine::indexName(SceneObject& o) {
  byName_[o.name()].objects.push_back(&o);
  hierarchyChanged();
}

void Engine::unindexName(SceneObject& o) {
  hierarchyChanged();
  // Looked up by the present name, so a rename must call this before the name changes and
  // indexName after it.
  auto it = byName_.find(o.name());
  if (it == byName_.end()) return;
  std::erase(it->second.objects, &o);
  if (it->second.objects.empty()) byName_.erase(it);
}

namespace {
// Sibling indices from the root down, after `lead` leading entries left for the caller: the
// object's place in its scene's order, in one allocation.
std::vector<int> placeInScene(const SceneObject& o, size_t lead = 0) {
  size_t depth = 0;
  for (const SceneObject* at = &o; at; at = at->parent()) ++depth;
  std::vector<int> place(lead + depth);
  // The walk goes from the object up to its root, so the places are filled from the back.
  for (const SceneObject* at = &o; at; at = at->parent()) place[lead + --depth] = at->siblingIndex();
  return place;
}
}  // namespace

std::vector<int> Engine::hierarchyPlace(const SceneObject& o) const {
  std::vector<int> place = placeInScene(o, 1);
  // The extra leading entry puts the loaded scene first. An object at sibling index 1 under a root
  // at index 2 gets {0, 2, 1} there, and {1, 2, 1} among the objects kept across loads.
  place[0] = o.scene_ == active_.get() ? 0 : 1;
  return place;
}

void Engine::sortInHierarchyOrder(std::vector<SceneObject*>& objects) const {
  std::vector<std::pair<std::vector<int>, SceneObject*>> placed;
  placed.reserve(objects.size());
  // Places are worked out once per object rather than in the comparison, which would climb to the
  // root again each time.
  for (SceneObject* o : objects) placed.emplace_back(hierarchyPlace(*o), o);
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) objects[i] = placed[i].second;
}

bool Engine::comesBefore(const SceneObject& a, const SceneObject& b) const {
  const bool aActive = a.scene_ == active_.get(), bActive = b.scene_ == active_.get();
  if (aActive != bActive) return aActive;  // the loaded scene, then the objects kept across loads
  // A parent comes before its children, so a shorter place that is a prefix comes first.
  return placeInScene(a) < placeInScene(b);
}

// Returns the first active object of that name in hierarchy order. The answer, null included, is
// kept with the name and reused until hierarchyVersion_ moves on, so a change that could alter the
// answer has to go through hierarchyChanged.
SceneObject* Engine::find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  Named& named = it->second;
  if (named.version == hierarchyVersion_) return named.found;  // nothing changed since it was asked
  SceneObject* found = nullptr;
  for (SceneObject* o : named.objects) {
    const bool loaded = o->scene_ && (o->scene_ == active_.get() || o->scene_ == persistent_.get());
    if (!loaded || !o->activeInHierarchy() || o->destroyPending_) continue;
    // The index keeps objects in the order they were added, not in hierarchy order, so each
    // candidate is compared with the best one so far.
    if (!found || comesBefore(*o, *found)) found = o;
  }
  named.version = hierarchyVersion_;
  named.found = found;
  return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    // forEachObject cannot be stopped early; once a match is found, the rest of the walk only
    // fails this first test.
    if (!found && o.activeInHierarchy() && !o.destroyPending_ && o.tag() == tag) found = &o;
  });
  return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  forEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy() && !o.destroyPending_ && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

// ---- component life cycle ----

Engine::ClassesOf& Engine::classEntry(uint32_t wanted) const {
  // Ids index the table directly: asking for id 5 grows it to six entries.
  if (wanted >= classesOf_.size()) classesOf_.resize(wanted + 1);
  return classesOf_[wanted];
}

// Lists the class ids worth searching for components of type `wanted`. The list is rebuilt only
// when classesSeen_ has moved, which happens when a class gains a component while its own list is
// empty.
const std::vector<uint32_t>& Engine::classesOf(uint32_t wanted) const {
  ClassesOf& entry = classEntry(wanted);
  if (entry.seen != classesSeen_) {
    entry.classes.clear();
    // Starts at 1 because id 0 means a component whose class is not known yet. Classes of unknown
    // kinship are listed too, so the caller still has to test each component.
    for (uint32_t cls = 1; cls < byClass_.size(); ++cls)
      if (!byClass_[cls].empty() && detail::kinship(cls, wanted) != detail::Kinship::IsNot)
        entry.classes.push_back(cls);
    entry.seen = classesSeen_;
  }
  return entry.classes;
}

uint32_t Engine::serviceIdOf(const std::type_info& type) { return detail::typeIdOf(type); }

void Engine::registerComponent(Component& c) {
  // The order of addition is the order in which hooks run, and the per-class list is indexed by
  // typeId_, so that id must be set before this call.
  components_.emplace_back(&c);
  c.addedAs_ = nextAddition_++;
  if (c.typeId_ >= byClass_.size()) byClass_.resize(c.typeId_ + 1);
  auto& ofClass = byClass_[c.typeId_];
  // A class whose list is empty is left out of the lists classesOf keeps; this makes them stale so
  // that it is picked up.
  if (ofClass.empty()) ++classesSeen_;
  hierarchyChanged();
  ofClass.emplace_back(&c);
  const unsigned hooks = c.repeatingHooks();
  if (hooks & kFrameHook) frameHooks_.emplace_back(&c);
  if (hooks & kPhysicsStepHook) physicsStepHooks_.emplace_back(&c);
  // During a build the hooks wait for activateBuilt.
  if (!building()) refreshComponent(c);
}

// Compares the state a component should have with the one its hooks last reported, and calls only
// the hooks needed to close the gap. Calling it again with nothing changed runs no hook. A
// disabled component on an active object gets onCreated here, but onEnabled only after
// setEnabled(true).
void Engine::refreshComponent(Component& c) {
  if (building() || tearingDown_ || c.destroyedHookRun_) return;
  SceneObject& owner = c.object();
  const bool objectActive = owner.activeInHierarchy();
  if (objectActive && !c.created_) {
    // Each flag is set before its hook runs, because the hook may come back here, for instance
    // through setEnabled, and must not be called twice.
    c.created_ = true;
    c.onCreated();
  }
  // Asked afresh, since onCreated may have disabled the component or deactivated its object.
  const bool want = owner.activeInHierarchy() && c.enabled_ && c.created_ && !c.destroyedHookRun_;
  if (want && !c.effective_) {
    c.effective_ = true;
    c.onEnabled();
    // Comes after onEnabled. If that hook disabled the component again, the entry stays queued and
    // runPendingFirstActive passes over it.
    if (!c.started_) pendingFirstActive_.emplace_back(&c);
  } else if (!want && c.effective_) {
    c.effective_ = false;
    c.onDisabled();
  }
  // Routines end with the object's activity, not the component's: disabling the component alone
  // leaves them running.
  if (!owner.activeInHierarchy()) stopRoutines(c);
}

void Engine::activateBuilt(SceneObject& root) {
  // Parents before children, each object's components in order: created, then enabled.
  std::vector<Ref<SceneObject>> order;
  // The objects are gathered first because the hooks below may move or destroy them; a Ref to a
  // freed object yields null.
  root.forEachInHierarchy([&](SceneObject& o) { order.emplace_back(&o); });
  for (auto& r : order) {
    SceneObject* o = r.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) refreshComponent(*o->components_[i]);
  }
}

void Engine::runHook(const std::vector<Ref<Component>>& listed, void (Component::*hook)()) {
  // Hooks may add components (appended, not yet started) but nothing leaves the list while we
  // walk it, so an index walk over the entries present at the start is safe and copies nothing.
  const size_t count = listed.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = listed[i].get();
    // Tested for each entry just before its call, since an earlier hook in the same walk may have
    // disabled or freed this one. An enabled component still waiting for onFirstActive is passed
    // over.
    if (c && c->effective_ && c->started_ && !c->destroyedHookRun_) (c->*hook)();
  }
}

void Engine::runPendingFirstActive() {
  // Components enabled by a first-active hook are started in the same pass.
  while (!pendingFirstActive_.empty()) {
    // Taken out of the member first, because the hooks below append to it.
    auto batch = std::move(pendingFirstActive_);
    pendingFirstActive_.clear();
    for (auto& r : batch) {
      Component* c = r.get();
      // A component disabled and enabled again before starting is queued twice; started_ stops the
      // second call. One that is disabled now is dropped, and refreshComponent queues it again
      // when it is next enabled.
      if (!c || c->started_ || !c->effective_) continue;
      c->started_ = true;
      c->onFirstActive();
    }
  }
}

// Turns frame time into whole fixed steps and carries the rest over. With steps of 0.02 s, a frame
// of 0.05 s runs two and leaves 0.01 s for the next frame.
void Engine::runPhysics() {
  const double step = time_.fixedDeltaTime_;
  physicsAccumulator_ += time_.deltaTime_;
  int steps = 0;
  // The small allowance keeps rounding in the repeated subtraction from putting off a step that is
  // due.
  while (physicsAccumulator_ + 1e-7 >= step) {
    if (steps == kMaxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0;  // drop the backlog rather than fall ever further behind
      break;
    }
    physicsAccumulator_ -= step;
    ++steps;
    time_.inPhysicsStep_ = true;
    // Services act on both sides of the component hooks: onBeforePhysicsStep sees the state before
    // them, onPhysicsStep what they changed.
    for (size_t i = 0; i < services_.size(); ++i) services_[i].second->onBeforePhysicsStep();
    runHook(physicsStepHooks_, &Component::onPhysicsStep);
    for (size_t i = 0; i < services_.size(); ++i) services_[i].second->onPhysicsStep(time_.fixedDeltaTime_);
    // What the step's contacts announced takes effect before the next step.
    deliverEvents(EventQueue::Point::AfterPhysicsStep);
    time_.inPhysicsStep_ = false;
  }
}

void Engine::deliverEvents(EventPoint point) {
  if (EventQueue* events = findService<EventQueue>()) events->deliver(point);
}

void Engine::runFrameHooks() { runHook(frameHooks_, &Component::onFrame); }

// ---- routines ----

RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
  if (routine.done()) return {};
  if (!owner.object().activeInHierarchy()) {
    log::warning("engine: a routine of \"" + owner.object().name() + "\" was not started: the object is inactive");
    return {};
  }
  // Set before the first resume, so the routine has the engine's clock from its first line on.
  routine.promise().time = &time_;
  routine.promise().wait.suspendedOnFrame = time_.frameCount();
  const uint64_t id = nextRoutineId_++;
  // The slot goes in before the routine runs, still empty, so that a routine stopping itself, or
  // all those of its owner, can be found by id or owner.
  routines_.push_back(RoutineSlot{id, Ref<Component>(&owner), {}});
  // Runs at once up to its first wait.
  resumeRoutine(id, std::move(routine));
  return RoutineHandle{id};
}

void Engine::stopRoutine(RoutineHandle& handle) {
  // Only marked here: runRoutines walks the slots by index, and erasing one would shift the
  // others. The mark also holds for a routine that is running at this moment.
  for (auto& s : routines_)
    if (s.id == handle.id) s.stopped = true;
  handle = {};
}

void Engine::stopRoutines(const Component& owner) {
  for (auto& s : routines_)
    if (s.owner.get() == &owner) s.stopped = true;
}

void Engine::resumeRoutine(uint64_t id, Routine running) {
  // The running routine is held by this call and not by its slot, so it stays in place even if the
  // slots move.
  running.resume();
  // Resuming may have started other routines and moved the slots: find ours again.
  for (auto& s : routines_)
    if (s.id == id) {
      if (running.done()) {
        s.stopped = true;
        // An exception ends only this routine: it is logged here and goes no further, so the frame
        // carries on.
        if (running.promise().error) {
          const std::string who = s.owner ? s.owner->object().name() : std::string("?");
          try {
            std::rethrow_exception(running.promise().error);
          } catch (const std::exception& e) {
            log::error("engine: a routine of \"" + who + "\" failed: " + e.what());
          } catch (...) {
            log::error("engine: a routine of \"" + who + "\" failed");
          }
        }
      }
      // Put back even when done or stopped; runRoutines erases marked slots at the end of its
      // pass.
      s.routine = std::move(running);
      return;
    }
}

void Engine::runRoutines() {
  // Only the routines that existed when this pass began; new ones wait for the next frame.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineSlot& slot = routines_[i];
    if (slot.stopped) continue;
    Component* owner = slot.owner.get();
    // A routine does not outlast its owner or its object's activity. A merely disabled owner does
    // not stop it.
    if (!owner || owner->destroyedHookRun_ || !owner->object().activeInHierarchy()) {
      slot.stopped = true;
      continue;
    }
    const RoutineWait& w = slot.routine.promise().wait;
    // A routine that paused during this frame waits for a later one, even if its wait is already
    // over.
    if (w.suspendedOnFrame >= time_.frameCount()) continue;
    bool due = false;
    switch (w.kind) {
      case RoutineWait::Kind::NextFrame: due = true; break;
      case RoutineWait::Kind::ScaledTime: due = time_.time() >= w.until; break;
      case RoutineWait::Kind::RealTime: due = time_.unscaledTime() >= w.until; break;
      case RoutineWait::Kind::Condition: due = !w.condition || w.condition(); break;
    }
    if (due) resumeRoutine(slot.id, std::move(slot.routine));
  }
  std::erase_if(routines_, [](const RoutineSlot& s) { return s.stopped; });
}

// ---- invocations ----

void Engine::addInvocation(Component& owner, const std::string& name, float delay, float interval,
                           std::function<void()> fn) {
  // The function sits in its own allocation, so it stays where it is when a call adds invocations
  // and the list grows. Any negative interval is stored as -1, meaning once.
  invocations_.push_back(Invocation{Ref<Component>(&owner), name,
                                    std::make_unique<const std::function<void()>>(std::move(fn)),
                                    interval < 0 ? -1.0f : interval});
  // Due times are kept in a list of their own, index for index with invocations_, so a pass can
  // skip those not due without touching the larger entries. A negative delay counts as zero.
  invocationTimes_.push_back(time_.time() + std::max(0.0f, delay));
  owner.invoked_ = true;
  if (invocationsOver(&owner)) ++destroysAsked_;  // dropped at the next pass
}

void Engine::cancelInvocation(size_t i) {
  invocations_[i].cancelled = true;
  // With an infinite due time, the ordinary "not due" test skips a cancelled entry as well.
  invocationTimes_[i] = std::numeric_limits<double>::infinity();
  invocationsCancelled_ = true;
}

void Engine::cancelInvocations(const Component& owner, const std::string* name) {
  // Spares the walk for components that never had an invocation, which matters when many are torn
  // down at once.
  if (!owner.invoked_) return;
  for (size_t i = 0; i < invocations_.size(); ++i)
    if (const Invocation& inv = invocations_[i]; !inv.cancelled && inv.owner.get() == &owner && (!name || inv.name == *name))
      cancelInvocation(i);
}

bool Engine::isInvoking(const Component& owner, const std::string& name) const {
  if (invocationsOver(&owner)) return false;
  for (const auto& inv : invocations_)
    if (!inv.cancelled && inv.owner.get() == &owner && inv.name == name) return true;
  return false;
}

void Engine::runInvocations() {
  // Only the invocations that existed when this pass began; new ones wait for the next frame.
  // Nothing is erased before the pass ends, so indices hold while calls add invocations.
  const size_t count = invocations_.size();
  const double now = time_.time();
  for (size_t i = 0; i < count; ++i) {
    if (now < invocationTimes_[i]) continue;  // not due, or cancelled
    // Makes up for calls missed in a long frame: due at 1.0 with an interval of 0.1, an invocation
    // reached at 1.35 is called four times, for 1.0, 1.1, 1.2 and 1.3.
    for (int n = 0; n < kMaxInvocationCatchUp; ++n) {
      // Fetched again on each turn, as the previous call may have grown the list and moved its
      // entries.
      Invocation& inv = invocations_[i];
      if (invocationsOver(inv.owner.get())) cancelInvocation(i);
      if (inv.cancelled || now < invocationTimes_[i]) break;
      // Settled before the call, so inside fn a single invocation no longer counts as pending and
      // can be asked for again under its name. An interval of zero repeats once per fixed step.
      if (inv.interval < 0) cancelInvocation(i);
      else invocationTimes_[i] += inv.interval > 0 ? inv.interval : time_.fixedDeltaTime();
      // Invocations are erased only once the pass is over: the function outlives its call.
      const std::function<void()>& fn = *inv.fn;
      fn();
      if (invocations_[i].cancelled || invocations_[i].interval < 0) break;
    }
  }
  // Those of components destroyed or going end even when not due.
  if (const uint64_t owners = destroysAsked_ + componentsDestroyed_; owners != ownersChecked_) {
    ownersChecked_ = owners;
    for (size_t i = 0; i < invocations_.size(); ++i)
      if (!invocations_[i].cancelled && invocationsOver(invocations_[i].owner.get())) cancelInvocation(i);
  }
  if (invocationsCancelled_) {
    // Closes the gaps in both lists together, which keeps their indices matched and the order of
    // calls unchanged.
    size_t kept = 0;
    for (size_t i = 0; i < invocations_.size(); ++i) {
      if (invocations_[i].cancelled) continue;
      if (kept != i) {
        invocations_[kept] = std::move(invocations_[i]);
        invocationTimes_[kept] = invocationTimes_[i];
      }
      ++kept;
    }
    invocations_.erase(invocations_.begin() + static_cast<std::ptrdiff_t>(kept), invocations_.end());
    invocationTimes_.resize(kept);
    invocationsCancelled_ = false;
  }
}

// ---- destruction ----

void Engine::tearDownComponents(SceneObject& o) {
  // The object's components are all disabled, then all destroyed.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.effective_) {
      c.effective_ = false;
      c.onDisabled();
    }
  }
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    stopRoutines(c);
    cancelInvocations(c, nullptr);
    if (c.created_ && !c.destroyedHookRun_) {
      c.destroyedHookRun_ = true;
      c.onDestroyed();
    }
    // Set even where onDestroyed did not run, because this flag is what keeps refreshComponent,
    // runHook and runRoutines away from the component.
    c.destroyedHookRun_ = true;
  }
  o.tornDown_ = true;
}

namespace {
// Walks a hierarchy that hooks may change while we walk it: each object is visited once,
// and objects moved out of `root` meanwhile are left alone.
template <class Visit>
void tearDownWalk(SceneObject& root, Visit& visit) {
  // The visit runs hooks, which may free this very object; the Ref tells whether it is still
  // there.
  const Ref<SceneObject> self(&root);
  visit(root);
  if (!self) return;
  std::vector<Ref<SceneObject>> kids;
  kids.reserve(static_cast<size_t>(root.childCount()));
  // The children are listed after the visit, so those added by the object's own hooks are
  // included.
  for (int i = 0; i < root.childCount(); ++i) kids.emplace_back(root.child(i));
  for (auto& k : kids)
    if (SceneObject* ch = k.get(); ch && ch->parent() == &root) tearDownWalk(*ch, visit);
}
}  // namespace

void Engine::processDestroyQueue() {
  // Hooks run here may ask for more destruction, which refills the queue and is handled in the
  // next round. The limit ends a chain that keeps feeding itself; what is left waits for the next
  // call.
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : queue) {
      Object* target = r.get();
      // Already freed, for example along with an owner that stood earlier in the queue.
      if (!target) continue;
      if (auto* obj = dynamic_cast<SceneObject*>(target)) {
        auto visit = [this](SceneObject& o) {
          // Keeps the hooks from running twice for an object reached through more than one queued
          // entry.
          if (!o.tornDown_) tearDownComponents(o);
        };
        tearDownWalk(*obj, visit);
        if (SceneObject* still = Ref<SceneObject>(obj).get()) still->detachFromSiblings().reset();
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        // The same order as in tearDownComponents, for one component: disabled, its routines and
        // invocations stopped, then destroyed.
        if (c->effective_) {
          c->effective_ = false;
          c->onDisabled();
        }
        stopRoutines(*c);
        cancelInvocations(*c, nullptr);
        if (c->created_ && !c->destroyedHookRun_) {
          c->destroyedHookRun_ = true;
          c->onDestroyed();
        }
        c->destroyedHookRun_ = true;
        if (Component* alive = Ref<Component>(c).get()) {
          auto& list = alive->owner_->components_;
          std::erase_if(list, [alive](const auto& p) { return p.get() == alive; });
        }
      }
    }
  }
}

void Engine::tearDown(Scene& scene) {
  // Services hear of it first, while the scene's objects are all still in place.
  for (size_t i = 0; i < services_.size(); ++i) services_[i].second->onSceneUnloading();
  // Hooks may move objects into or out of the scene: repeat until every object left was visited.
  for (int round = 0; round < 16; ++round) {
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : scene.roots_) roots.emplace_back(r.get());
    bool visitedAny = false;
    for (auto& r : roots) {
      SceneObject* o = r.get();
      // Passes over objects freed since the list was made, and those a hook has moved to another
      // scene, such as through dontDestroyOnLoad.
      if (!o || o->scene_ != &scene) continue;
      auto visit = [&](SceneObject& x) {
        if (!x.tornDown_) {
          visitedAny = true;
          tearDownComponents(x);
        }
      };
      tearDownWalk(*o, visit);
    }
    // A round that finds nothing new ends the loop; tornDown_ keeps objects from earlier rounds
    // from counting again.
    if (!visitedAny) break;
  }
  // Freed only after the hooks have run, so an onDestroyed hook can still reach the scene's other
  // objects.
  scene.roots_.clear();
}

// ---- scenes ----

void Engine::registerScene(std::string name, SceneBuilder builder) {
  for (auto& e : sceneEntries_)
    if (e.name == name) {
      // Registering a known name again swaps the builder but keeps the position, so build indices
      // stay valid.
      e.builder = std::move(builder);
      return;
    }
  sceneEntries_.push_back({std::move(name), std::move(builder)});
}

std::vector<std::string> Engine::sceneNames() const {
  std::vector<std::string> out;
  for (const auto& e : sceneEntries_) out.push_back(e.name);
  return out;
}

std::optional<size_t> Engine::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < sceneEntries_.size(); ++i)
    if (sceneEntries_[i].name == name) return i;
  // An unknown name is logged here; hasScene asks the same question without logging.
  log::error("engine: there is no scene named \"" + std::string(name) + "\"");
  return std::nullopt;
}

bool Engine::hasScene(std::string_view name) const {
  return std::any_of(sceneEntries_.begin(), sceneEntries_.end(), [&](const auto& e) { return e.name == name; });
}

bool Engine::loadScene(std::string_view name) {
  const auto index = sceneIndex(name);
  // Only noted: endOfFrame makes the switch. The last valid request in a frame wins, and a failed
  // one leaves an earlier request standing.
  if (index) pendingScene_ = *index;
  return index.has_value();
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= sceneEntries_.size()) {
    log::error("engine: there is no scene at build index " + std::to_string(buildIndex));
    return false;
  }
  pendingScene_ = static_cast<size_t>(buildIndex);
  return true;
}

std::shared_ptr<SceneLoadOperation> Engine::loadSceneAsync(std::string_view name) {
  // Returns null for an unknown name, so callers must check before using the operation.
  if (!sceneIndex(name)) return nullptr;
  auto op = std::make_shared<SceneLoadOperation>();
  op->scene_ = std::string(name);
  asyncLoads_.push_back(op);
  return op;
}

std::string Engine::activeSceneName() const { return active_ ? active_->name() : std::string{}; }

int Engine::onSceneLoaded(std::function<void(const std::string&)> fn) {
  const int token = nextListener_++;
  sceneLoadedListeners_.emplace(token, std::move(fn));
  return token;
}

void Engine::offSceneLoaded(int token) { sceneLoadedListeners_.erase(token); }

bool Engine::startWithScene(std::string_view name) {
  const auto index = sceneIndex(name);
  // Switches at once instead of at the end of the frame, so it belongs outside the hooks, whose
  // own object could be freed under them.
  if (index) switchToScene(*index);
  return index.has_value();
}

void Engine::switchToScene(size_t index) {
  // Settles requests made in the old scene before its teardown begins.
  processDestroyQueue();
  if (active_) {
    tearDown(*active_);
    active_.reset();
    hierarchyChanged();
    // What the old scene announced, even while going, is not handed to the next one.
    if (EventQueue* events = findService<EventQueue>()) events->clear();
  }
  const SceneEntry& entry = sceneEntries_[index];
  active_ = std::make_unique<Scene>(entry.name, static_cast<int>(index));
  hierarchyChanged();
  // No component hook runs while the builder works, so onCreated can count on the whole scene
  // being there.
  ++buildDepth_;
  if (entry.builder) entry.builder(*this);
  --buildDepth_;
  // Looked at before activation, so it reports what the builder left empty, not what hooks fill in
  // later.
  if (checkWiring_) checkWiring(*active_);
  std::vector<Ref<SceneObject>> roots;
  for (auto& r : active_->roots_) roots.emplace_back(r.get());
  // The hooks of one root may destroy another or move it out of the scene, so each is checked when
  // its turn comes.
  for (auto& r : roots)
    if (SceneObject* o = r.get(); o && o->scene_ == active_.get()) activateBuilt(*o);
  const std::string name = entry.name;
  // Walks a copy, because a listener may add or remove listeners. One removed meanwhile is skipped
  // by the count test; one added is first called at the next load.
  auto listeners = sceneLoadedListeners_;
  for (auto& [token, fn] : listeners)
    if (sceneLoadedListeners_.count(token)) fn(name);
}

namespace {
std::string pathOf(const SceneObject& o) {
  return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

std::string typeNameOf(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // The demangler returns memory from malloc, so it is released with std::free. If it fails, the
  // raw name is used.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? readable.get() : mangled;
}
}  // namespace

void Engine::checkWiring(Scene& scene) const {
  for (auto& root : scene.roots_)
    root->forEachInHierarchy([](SceneObject& o) {
      for (const auto& c : o.components()) {
        Fields inspect([&](const FieldInfo& f) {
          // Only fields marked as required are reported, and only to the debug log: loading goes
          // on regardless.
          if (f.wiring == Wiring::Required && f.count == 0)
            log::debug("wiring: " + typeNameOf(*c) + "." + std::string(f.name) + " on \"" + pathOf(o) +
                       "\" is empty after the scene was built");
        });
        c->listFields(inspect);
      }
    });
}

void Engine::advanceAsyncLoads() {
  for (auto& op : asyncLoads_) {
    if (op->done_) continue;
    // Starting from zero, progress reaches 0.9 in three frames and stays there until
    // allowSceneActivation is set.
    op->progress_ = std::min(0.9f, op->progress_ + kAsyncLoadStep);
    // Waits while another load is pending, so that two operations ready in the same frame do not
    // overwrite each other's request.
    if (op->progress_ >= 0.9f && op->allowSceneActivation && !pendingScene_) {
      loadScene(op->scene_);
      op->progress_ = 1.0f;
      op->done_ = true;
    }
  }
  std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
}

// ---- frames ----

void Engine::endOfFrame() {
  processDestroyQueue();
  // Every walk of these lists skips what was freed: they are pruned once a good share of them is
  // dead, not on every frame something goes, which would walk every component each time.
  if ((componentsDestroyed_ - componentsPruned_) * 8 > components_.size()) {
    for (auto* list : {&components_, &frameHooks_, &physicsStepHooks_})
      std::erase_if(*list, [](const Ref<Component>& r) { return !r; });
    for (auto& list : byClass_) std::erase_if(list, [](const Ref<Component>& r) { return !r; });
    componentsPruned_ = componentsDestroyed_;
  }
  // Comes before the check below, so an operation that becomes ready switches scene in this same
  // frame.
  advanceAsyncLoads();
  if (pendingScene_) {
    const size_t index = *pendingScene_;
    // Cleared before the switch, so that a load requested by a hook or listener during it is kept
    // for the next frame.
    pendingScene_.reset();
    switchToScene(index);
  }
  prefs().flushWhenDue(time_.unscaledTime());
  for (size_t i = 0; i < services_.size(); ++i) services_[i].second->onEndOfFrame();
}

void Engine::runFrame(double realSeconds) {
  // With several engines in one process, Engine::current gives the one whose frame started last.
  gCurrent = this;
  time_.beginFrame(realSeconds);
  log::setClock(time_.unscaledTime(), time_.frameCount());
  input_.beginFrame();
  for (size_t i = 0; i < services_.size(); ++i) services_[i].second->onFrameStart();
  runPendingFirstActive();
  runPhysics();
  // Runs a second time so that components enabled during the physics steps have had onFirstActive
  // before the frame hooks.
  runPendingFirstActive();
  runFrameHooks();
  runRoutines();
  runInvocations();
  deliverEvents(EventQueue::Point::AfterUpdate);
  for (size_t i = 0; i < services_.size(); ++i) services_[i].second->onAfterFrame();
  deliverEvents(EventQueue::Point::AfterFrame);
  // Freeing objects and changing scene come last, when no walk over the hook lists is under way.
  endOfFrame();
}

void Engine::runFor(double seconds, double step) {
  // The half step rounds to the nearest number of frames despite drift in t: 1 s in steps of 0.3
  // runs three frames. The step must be above zero, since t advances by it.
  for (double t = 0; t + step * 0.5 < seconds && !quitRequested_; t += step) runFrame(step);
}

}  // namespace engine
