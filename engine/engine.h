#pragma once
// The engine: owns scenes, objects, time, input, storage and the services, and runs frames.
//
// One frame: input → first-active hooks → physics steps for the scaled time that has
// passed (each: physics-step hooks, then the services' step, which delivers contacts, then
// the queued events) → first-active hooks of components added meanwhile → frame hooks →
// routines and invocations that are due → queued events → services' after-frame work
// (tweens) → queued events → end of frame: destruction, a pending scene change, the
// preference flush.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/service.h"
#include "engine/time.h"

namespace engine {

enum class EventPoint : uint8_t;

/// A loaded scene: the owner of its top-level objects.
class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  /// Top-level objects in order.
  int rootCount() const { return static_cast<int>(roots_.size()); }
  SceneObject* root(int i) const { return i >= 0 && i < rootCount() ? roots_[static_cast<size_t>(i)].get() : nullptr; }

 private:
  friend class Engine;
  friend class SceneObject;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

/// Progress of an asynchronous scene load. It stops at 0.9 until activation is allowed.
class SceneLoadOperation {
 public:
  /// 0..0.9 while loading, 1 once the scene has replaced the current one.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// While false the load holds at 0.9 and the current scene stays.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }

 private:
  friend class Engine;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
};

/// The screen the game is shown on, in pixels.
struct Screen {
  int width = 1280;
  int height = 720;
};

#ifdef NDEBUG
inline constexpr bool kCheckWiringByDefault = false;
#else
inline constexpr bool kCheckWiringByDefault = true;
#endif

struct EngineConfig {
  std::filesystem::path dataDirectory;  // empty: no files are written (tests)
  uint64_t seed = 1;
  Screen screen;
  // After each scene is built, log (at debug level) every required reference field the scene
  // data left empty. On in debug builds; tests turn it on where they check scenes.
  bool checkWiring = kCheckWiringByDefault;
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  /// Tears everything down as on quitting: every component is disabled and destroyed (so files
  /// written on destruction are complete), then the preferences are flushed.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine currently alive, if any (one at a time).
  static Engine* current();

  Time& time() { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  /// The preferences of the player now playing; the device's own keys are routed to devicePrefs().
  PreferenceStore& prefs() { return profilePrefs_ ? *profilePrefs_ : *devicePrefs_; }
  /// The preferences kept in the data directory itself (the first player's, and the device's).
  PreferenceStore& devicePrefs() { return *devicePrefs_; }
  Assets& assets() { return assets_; }
  Screen& screen() { return screen_; }
  /// The persistent data directory ("" when none).
  const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
  /// Where the files of the player now playing are kept: the data directory itself unless another
  /// folder was chosen ("" when there is no data directory).
  const std::filesystem::path& profileDirectory() const { return profileDirectory_; }
  /// The player's folder as text without a trailing separator, for appending "/file" names.
  std::string persistentDataPath() const;
  /// Keeps the player's files and preferences in `directory` from now on (the data directory
  /// itself when empty or equal); the preferences under `deviceKeys` stay in the data directory's
  /// own file, shared by every player. What was set before is flushed first. Call between scenes.
  void useProfileDirectory(std::filesystem::path directory, std::set<std::string, std::less<>> deviceKeys);

  // ---- services ----
  /// The service of type S, created on first use with S(Engine&).
  template <class S>
  S& service();
  /// The service of type S if it was created, else null.
  template <class S>
  S* findService() const;

  // ---- objects ----
  /// A new active object at the top level of the active scene, or under `parent`.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  /// Copies `original` with its hierarchy and components, under `parent` (or at the top level).
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  /// Builds a prefab, under `parent` (or at the top level), at its built local placement.
  SceneObject& instantiate(const Prefab& prefab, SceneObject* parent = nullptr);
  /// Destroys an object and its hierarchy at the end of the frame.
  void destroy(SceneObject& object);
  /// Destroys a component at the end of the frame.
  void destroy(Component& component);
  /// Keeps a top-level object (moved to the top level first) alive across scene loads.
  void dontDestroyOnLoad(SceneObject& object);
  /// The first active object with that name, in any loaded scene, or null. It reads an index the
  /// engine keeps as objects are made, renamed and destroyed: no walk of the scene.
  SceneObject* find(std::string_view name) const;
  /// The first active object with that tag, or null.
  SceneObject* findWithTag(std::string_view tag) const;
  /// Every active object with that tag.
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// The first live component of type T on an active object, or null. It reads the engine's
  /// lists of components by class: no walk over every component.
  template <class T>
  T* findComponent() const;
  /// Every live component of type T on an active object of a loaded scene (inactive ones too when
  /// asked), in order of addition.
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const;
  /// Calls `fn` on each component findComponents would give, in no set order, making no list.
  template <class T, class Fn>
  void forEachComponent(bool includeInactive, Fn&& fn) const;
  /// True when `a` comes before `b` in the order forEachObject visits them.
  bool comesBefore(const SceneObject& a, const SceneObject& b) const;
  /// Sorts components into the order forEachObject visits their objects (those of one object
  /// keep their order).
  template <class T>
  void sortInHierarchyOrder(std::vector<T*>& components) const;
  /// Every active object of a loaded scene with a live component of one of the types Ts, each
  /// once, in no set order (sortInHierarchyOrder puts those kept in the walk's): a walk over only
  /// the objects that matter.
  template <class... Ts>
  std::vector<SceneObject*> objectsWith() const;
  /// Sorts objects into the order forEachObject visits them.
  void sortInHierarchyOrder(std::vector<SceneObject*>& objects) const;
  /// Calls `fn` for every object of every loaded scene, parents before children.
  void forEachObject(const std::function<void(SceneObject&)>& fn) const;

  // ---- scenes ----
  /// Registers a scene built by code; build indices follow registration order.
  void registerScene(std::string name, SceneBuilder builder);
  /// Registered scene names in build order.
  std::vector<std::string> sceneNames() const;
  /// True when a scene of that name is registered.
  bool hasScene(std::string_view name) const;
  /// Replaces the current scene at the end of this frame; false (with a log line) for an unknown scene.
  bool loadScene(std::string_view name);
  /// The same by build index.
  bool loadScene(int buildIndex);
  /// Loads over a few frames; holds at 0.9 until activation is allowed. Null for an unknown scene.
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name);
  /// Name of the active scene ("" before the first load).
  std::string activeSceneName() const;
  /// The active scene, or null before the first load.
  Scene* activeScene() const { return active_.get(); }
  /// The scene of objects that survive loads.
  Scene& persistentScene() const { return *persistent_; }
  /// Called after a new scene's objects were created and enabled, before their first-active hooks.
  int onSceneLoaded(std::function<void(const std::string& sceneName)> fn);
  /// Removes a subscription made with onSceneLoaded.
  void offSceneLoaded(int token);
  /// Loads the first scene now (outside a frame): used at start-up and by tests.
  bool startWithScene(std::string_view name);

  // ---- frames ----
  /// Runs one frame of `realSeconds` of real time.
  void runFrame(double realSeconds);
  /// Runs frames of `step` real seconds until `seconds` have passed.
  void runFor(double seconds, double step = 1.0 / 60.0);
  /// Asks the program to end after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- used by components and services ----
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineHandle& handle);
  void stopRoutines(const Component& owner);
  void addInvocation(Component& owner, const std::string& name, float delay, float interval,
                     std::function<void()> fn);
  void cancelInvocations(const Component& owner, const std::string* name);
  bool isInvoking(const Component& owner, const std::string& name) const;
  /// Called by objects and components when a component's effective state may have changed.
  void refreshComponent(Component& c);
  /// True while a scene's objects are being built (their hooks wait until the build ends).
  bool building() const { return buildDepth_ > 0; }
  /// Counts components freed so far: lists holding references to them need pruning only when it moved.
  uint64_t componentsDestroyed() const { return componentsDestroyed_; }
  /// Counts components added so far: what was found by walking the hierarchy stands while it stays.
  uint64_t componentsAdded() const { return nextAddition_ - 1; }
  /// Counts objects moved to another parent or another place among their siblings: the order of
  /// the objects there are stands while it stays.
  uint64_t hierarchyMoves() const { return hierarchyMoves_; }

 private:
  friend class SceneObject;
  friend class Component;
  struct RoutineSlot {
    uint64_t id;
    Ref<Component> owner;
    Routine routine;
    bool stopped = false;
  };
  struct Invocation {
    Ref<Component> owner;
    std::string name;
    // Apart, so it stays put while its call adds invocations and moves this one.
    std::unique_ptr<const std::function<void()>> fn;
    float interval;  // < 0: once
    bool cancelled = false;
  };
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };

  void registerComponent(Component& c);
  void hierarchyChanged() { ++hierarchyVersion_; }
  void indexName(SceneObject& o);
  void unindexName(SceneObject& o);
  /// The ids of the classes whose components may be `wanted`s (those known not to be are left out).
  const std::vector<uint32_t>& classesOf(uint32_t wanted) const;
  struct ClassesOf;
  ClassesOf& classEntry(uint32_t wanted) const;
  /// Whether `c` counts for findComponent: live, on an active object, not being destroyed.
  static bool findable(const Component& c) { return c.object().activeInHierarchy() && !c.destroyPending_; }
  /// The object's place in forEachObject's order: its scene first, then sibling indices from the top.
  std::vector<int> hierarchyPlace(const SceneObject& o) const;
  static uint32_t serviceIdOf(const std::type_info& type);
  template <class S>
  static uint32_t serviceId() {
    static const uint32_t id = serviceIdOf(typeid(S));
    return id;
  }
  void activateBuilt(SceneObject& root);
  void runPendingFirstActive();
  void runPhysics();
  void runFrameHooks();
  /// Hands out the queued events (engine/events.h) at one of the frame's delivery points.
  void deliverEvents(EventPoint point);
  void runRoutines();
  void runInvocations();
  void cancelInvocation(size_t i);
  /// A component destroyed, being destroyed or torn down has no invocations left to run.
  static bool invocationsOver(const Component* owner) {
    return !owner || owner->destroyPending_ || owner->destroyedHookRun_;
  }
  void endOfFrame();
  void processDestroyQueue();
  void tearDown(Scene& scene);
  void tearDownComponents(SceneObject& o);
  void switchToScene(size_t index);
  void checkWiring(Scene& scene) const;
  /// Build index of a registered scene; none (with a log line) for an unknown name.
  std::optional<size_t> sceneIndex(std::string_view name) const;
  void advanceAsyncLoads();
  void runHook(const std::vector<Ref<Component>>& listed, void (Component::*hook)());
  void resumeRoutine(uint64_t id, Routine running);

  // Services are declared first so they are destroyed after every object.
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  std::vector<Service*> servicesById_;  // by serviceId, so finding one is an index
  Time time_;
  Input input_;
  Random random_;
  Assets assets_;
  Screen screen_;
  std::filesystem::path dataDirectory_;
  std::filesystem::path profileDirectory_;
  std::unique_ptr<PreferenceStore> devicePrefs_;
  std::unique_ptr<PreferenceStore> profilePrefs_;  // null while the player's folder is the data directory

  // Every object under its name, so find() walks no tree. Declared before the scenes, so it
  // outlives every object that unregisters itself.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Named {
    std::vector<SceneObject*> objects;
    // find's last answer, good while the hierarchy stays at `version`.
    uint64_t version = 0;
    SceneObject* found = nullptr;
  };
  mutable std::unordered_map<std::string, Named, NameHash, std::equal_to<>> byName_;

  std::vector<SceneEntry> sceneEntries_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::optional<size_t> pendingScene_;
  std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
  std::map<int, std::function<void(const std::string&)>> sceneLoadedListeners_;
  int nextListener_ = 1;

  std::vector<Ref<Component>> components_;  // every live component, in order of addition
  // The same by class id (detail::typeIdOf), so findComponent looks only where its type can be.
  std::vector<std::vector<Ref<Component>>> byClass_;
  uint64_t classesSeen_ = 0;  // moves whenever a class gets its first component
  // Moves whenever what find and findComponent answer may change: an object made, renamed, moved in
  // the hierarchy, switched on or off, or destroyed; a component added or destroyed; a scene change.
  uint64_t hierarchyVersion_ = 1;
  uint64_t nextAddition_ = 1;
  struct ClassesOf {
    uint64_t seen = ~0ull;
    std::vector<uint32_t> classes;
    // findComponent's last answer, good while the hierarchy stays at `version`.
    uint64_t version = 0;
    Component* found = nullptr;
  };
  mutable std::vector<ClassesOf> classesOf_;  // by wanted class id
  // The components that override onFrame / onPhysicsStep, in the same order.
  std::vector<Ref<Component>> frameHooks_;
  std::vector<Ref<Component>> physicsStepHooks_;
  std::vector<Ref<Component>> pendingFirstActive_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<RoutineSlot> routines_;
  std::vector<Invocation> invocations_;  // in order of addition
  // When each of invocations_ is next due (infinity once cancelled), apart, so a frame's look for
  // the due ones reads one short array.
  std::vector<double> invocationTimes_;
  uint64_t destroysAsked_ = 0;  // components whose destruction was asked: their invocations end
  uint64_t ownersChecked_ = 0;  // destroysAsked_ + componentsDestroyed_ when invocations were last checked
  bool invocationsCancelled_ = false;  // some wait to be erased
  uint64_t nextRoutineId_ = 1;
  uint64_t componentsDestroyed_ = 0;
  uint64_t hierarchyMoves_ = 0;
  uint64_t componentsPruned_ = 0;  // componentsDestroyed_ when the lists were last pruned
  double physicsAccumulator_ = 0;
  int buildDepth_ = 0;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
  bool checkWiring_ = false;
};

// ---- template implementations ----

template <class S>
S& Engine::service() {
  if (S* s = findService<S>()) return *s;
  auto owned = std::make_unique<S>(*this);
  S& ref = *owned;
  const uint32_t id = serviceId<S>();
  if (servicesById_.size() <= id) servicesById_.resize(id + 1, nullptr);
  servicesById_[id] = &ref;
  services_.emplace_back(std::type_index(typeid(S)), std::move(owned));
  return ref;
}

template <class S>
S* Engine::findService() const {
  const uint32_t id = serviceId<S>();
  return id < servicesById_.size() ? static_cast<S*>(servicesById_[id]) : nullptr;
}

template <class T>
T* Engine::findComponent() const {
  const uint32_t wanted = detail::typeId<T>();
  if (const ClassesOf& kept = classEntry(wanted); kept.version == hierarchyVersion_)
    return kept.found ? componentAs<T>(*kept.found) : nullptr;
  Component* first = nullptr;
  for (uint32_t cls : classesOf(wanted)) {
    // A class's list is in order of addition: its first findable one is its candidate.
    for (const Ref<Component>& r : byClass_[cls]) {
      Component* c = r.get();
      if (!c || !findable(*c)) continue;
      if (!componentAs<T>(*c)) break;
      if (!first || c->addedAs_ < first->addedAs_) first = c;
      break;
    }
  }
  ClassesOf& kept = classesOf_[wanted];
  kept.version = hierarchyVersion_;
  kept.found = first;
  return first ? componentAs<T>(*first) : nullptr;
}

template <class T, class Fn>
void Engine::forEachComponent(bool includeInactive, Fn&& fn) const {
  for (uint32_t cls : classesOf(detail::typeId<T>()))
    for (const Ref<Component>& r : byClass_[cls]) {
      Component* c = r.get();
      if (!c || c->destroyPending_ || !(includeInactive || findable(*c)) || !c->object().scene_ ||
          (c->object().scene_ != active_.get() && c->object().scene_ != persistent_.get()))
        continue;
      T* t = componentAs<T>(*c);
      if (!t) break;
      fn(*t);
    }
}

template <class T>
std::vector<T*> Engine::findComponents(bool includeInactive) const {
  std::vector<Component*> found;
  forEachComponent<T>(includeInactive, [&](T& t) { found.push_back(&t); });
  std::sort(found.begin(), found.end(), [](const Component* a, const Component* b) { return a->addedAs_ < b->addedAs_; });
  std::vector<T*> out;
  out.reserve(found.size());
  for (Component* c : found) out.push_back(componentAs<T>(*c));
  return out;
}

template <class T>
void Engine::sortInHierarchyOrder(std::vector<T*>& components) const {
  std::vector<std::pair<std::vector<int>, T*>> placed;
  placed.reserve(components.size());
  for (T* c : components) placed.emplace_back(hierarchyPlace(c->object()), c);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) components[i] = placed[i].second;
}

template <class... Ts>
std::vector<SceneObject*> Engine::objectsWith() const {
  std::vector<SceneObject*> objects;
  (forEachComponent<Ts>(false, [&](Ts& c) { objects.push_back(&c.object()); }), ...);
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  return objects;
}

}  // namespace engine
