#include "save/save_file.h"

#include <mutex>
#include <set>

#include "engine/files.h"
#include "engine/log.h"

namespace save_file {

namespace fs = std::filesystem;

namespace {

// Files that failed to load and could not be copied aside: they stay as they are.
class KeptAsTheyAre {
 public:
  void add(const fs::path& path) {
    const std::lock_guard lock(mutex_);
    paths_.insert(path.lexically_normal());
  }
  void remove(const fs::path& path) {
    const std::lock_guard lock(mutex_);
    paths_.erase(path.lexically_normal());
  }
  bool has(const fs::path& path) const {
    const std::lock_guard lock(mutex_);
    return paths_.contains(path.lexically_normal());
  }

 private:
  mutable std::mutex mutex_;
  std::set<fs::path> paths_;
};

KeptAsTheyAre& keptAsTheyAre() {
  static KeptAsTheyAre kept;
  return kept;
}

// Keeps a file that failed to load before anything may replace it.
void setAside(const fs::path& path) {
  std::string error;
  if (const auto copy = engine::keepDamagedCopy(path, &error)) {
    keptAsTheyAre().remove(path);
    engine::log::warning("kept the unreadable " + path.filename().string() + " as " + copy->filename().string());
    return;
  }
  keptAsTheyAre().add(path);
  engine::log::warning(path.filename().string() + " could not be read and cannot be copied aside (" + error +
                       "), so it is left as it is and not replaced");
}

}  // namespace

fs::path pathOf(const std::string& persistentDataPath, std::string_view name) {
  if (persistentDataPath.empty()) return {};
  return fs::path(persistentDataPath + std::string(name));
}

std::optional<std::vector<uint8_t>> read(const fs::path& path, std::string& error) {
  try {
    return engine::readFile(path, &error, kReadLimit);
  } catch (const std::exception& e) {  // only allocation can throw here
    error = "cannot read " + path.string() + ": " + e.what();
    return std::nullopt;
  }
}

Loaded load(const fs::path& path, Accepts accepts) {
  std::error_code ec;
  if (path.empty() || (fs::symlink_status(path, ec).type() == fs::file_type::not_found)) return {};
  Loaded loaded;
  loaded.found = Found::Damaged;
  if (const auto bytes = read(path, loaded.error)) {
    auto decoded = object_stream::decode(*bytes);
    if (!decoded.ok()) {
      loaded.error = decoded.error;
    } else if (!accepts(decoded.root)) {
      loaded.error = "holds a " + std::string(object_stream::rootClassName(decoded.root));
    } else {
      loaded.found = Found::Decoded;
      loaded.root = std::move(decoded.root);
      keptAsTheyAre().remove(path);
      return loaded;
    }
  }
  setAside(path);
  return loaded;
}

std::optional<std::vector<uint8_t>> encodeChecked(const object_stream::Root& root, std::string& error) {
  auto bytes = object_stream::encode(root);
  const auto back = object_stream::decode(bytes);
  if (!back.ok()) {
    error = "what would be written does not read back: " + back.error;
    return std::nullopt;
  }
  if (!object_stream::sameValues(back.root, root)) {
    error = "what would be written reads back with other values";
    return std::nullopt;
  }
  return bytes;
}

std::string store(const fs::path& path, const object_stream::Root& root) {
  if (path.empty()) return "no data directory";
  if (keptAsTheyAre().has(path)) return path.string() + " could not be read or copied aside, so it is not replaced";
  std::string error;
  const auto bytes = encodeChecked(root, error);
  if (!bytes) return error;
  if (!engine::writeFileAtomically(path, *bytes, &error)) return error;
  return {};
}

}  // namespace save_file
