#pragma once
// The asset registry: prefabs, sprites, clips and data objects looked up by path.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

class SceneObject;

/// An object hierarchy built by code; instantiating it builds a fresh copy.
struct Prefab {
  std::string name;                            // name of the root object it builds
  std::function<void(SceneObject& root)> build;  // fills the root: children, components, values
};

class Assets {
 public:
  /// Registers (or replaces) the asset of type T at `path`.
  template <class T>
  void add(const std::string& path, std::shared_ptr<T> asset) {
    entries_[{std::type_index(typeid(T)), path}] = std::move(asset);
  }
  /// The asset of type T at `path`, or null when there is none.
  template <class T>
  std::shared_ptr<T> get(const std::string& path) const {
    auto it = entries_.find({std::type_index(typeid(T)), path});
    return it == entries_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  /// Registers a prefab at `path`, whose root object is named after the path's last part.
  void addPrefab(const std::string& path, std::function<void(SceneObject& root)> build) {
    const auto slash = path.find_last_of('/');
    add(path, std::make_shared<Prefab>(Prefab{slash == std::string::npos ? path : path.substr(slash + 1),
                                              std::move(build)}));
  }
  /// The prefab at `path`, or null.
  std::shared_ptr<Prefab> prefab(const std::string& path) const { return get<Prefab>(path); }

 private:
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> entries_;
};

}  // namespace engine
