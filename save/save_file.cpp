/*
 * Loads and replaces save files so that a file which gave nothing usable is not lost to the next
 * save. load() prefers bytes still held by WaitingSaves, otherwise reads the disk, and notes the
 * path in a process-wide set when the file must stay as it is. store() consults that set, so the
 * protection only works if load() ran first. It then encodes, checks and writes; a failed write
 * hands its bytes to WaitingSaves, which retries at the end of frames and once more on
 * destruction.
 */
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
    // Normalised by its text alone: "a/./b" and "a/b" are one entry, but a link and its target
    // stay two.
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
  // Belongs to the process and not to an engine, so a refusal outlasts the engine that was running
  // when the load failed.
  static KeptAsTheyAre kept;
  return kept;
}

// Keeps a file that failed to load before anything may replace it.
void setAside(const fs::path& path) {
  std::string error;
  if (const auto copy = engine::keepDamagedCopy(path, &error)) {
    // A copy exists now, so an entry from an earlier failed attempt must go, or store() would keep
    // refusing.
    keptAsTheyAre().remove(path);
    engine::log::warning("kept the unreadable " + path.filename().string() + " as " + copy->filename().string());
    return;
  }
  keptAsTheyAre().add(path);
  engine::log::warning(path.filename().string() + " could not be read and cannot be copied aside (" + error +
                       "), so it is left as it is and not replaced");
}

// The running engine's waiting saves, if any failed.
WaitingSaves* waitingSaves() {
  engine::Engine* e = engine::Engine::current();
  return e ? e->findService<WaitingSaves>() : nullptr;
}

}  // namespace

fs::path pathOf(const std::string& persistentDataPath, std::string_view name) {
  if (persistentDataPath.empty()) return {};
  // Joined as text because operator/ would take "/GamePrefs.dat" as rooted and drop the directory.
  return fs::path(persistentDataPath + std::string(name));
}

std::optional<std::vector<uint8_t>> read(const fs::path& path, std::string& error, engine::ReadFailure* why) {
  try {
    return engine::readFile(path, &error, kReadLimit, why);
  } catch (const std::exception& e) {  // only allocation can throw here
    error = "cannot read " + path.string() + ": " + e.what();
    return std::nullopt;
  }
}

Loaded load(const fs::path& path, Accepts accepts) {
  if (path.empty()) return {};
  // A save still waiting to be written is the file's latest value.
  std::optional<std::vector<uint8_t>> bytes;
  if (const WaitingSaves* saves = waitingSaves())
    if (const auto* latest = saves->bytesOf(path)) bytes = *latest;
  std::error_code ec;
  // symlink_status() does not follow links, so a dangling link counts as present and goes on to
  // read().
  if (!bytes && fs::symlink_status(path, ec).type() == fs::file_type::not_found) return {};
  Loaded loaded;
  // Assumed until decoding succeeds: whatever does not return below as Unreadable or Decoded ends
  // in setAside().
  loaded.found = Found::Damaged;
  engine::ReadFailure why = engine::ReadFailure::None;
  if (!bytes) bytes = read(path, loaded.error, &why);
  if (!bytes && why == engine::ReadFailure::Unreadable) {
    loaded.found = Found::Unreadable;
    keptAsTheyAre().add(path);
    engine::log::warning(path.filename().string() + " could not be read (" + loaded.error +
                         "), so it is left as it is and not replaced until the game starts again");
    return loaded;
  }
  if (bytes) {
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
  // Done before the disk is touched, so a value the format cannot carry costs an error and not the
  // old file.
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
  auto bytes = encodeChecked(root, error);
  if (!bytes) return error;
  if (!engine::writeFileAtomically(path, *bytes, &error)) {
    // While an engine runs, the latest value waits and is written once writing works again.
    if (engine::Engine* e = engine::Engine::current()) {
      e->service<WaitingSaves>().failed(path, std::move(*bytes));
      error += "; will try again";
    }
    return error;
  }
  // Bytes still waiting are older than what was just written; left there, a later retry would put
  // them over the new file.
  if (WaitingSaves* saves = waitingSaves(); saves && saves->written(path))
    engine::log::info(path.filename().string() + " saved again");
  return {};
}

// The engine's clock is gone by now: every save is tried once more.
WaitingSaves::~WaitingSaves() {
  // With `all` set the time is not compared, and the 0 only feeds due times that nothing reads
  // again.
  retry(true, 0);
  if (!saves_.empty())
    engine::log::error(std::to_string(saves_.size()) + " save(s) could not be written before the game ended");
}

void WaitingSaves::onEndOfFrame() { retry(false, engine().time().unscaledTime()); }

bool WaitingSaves::retryAll() {
  retry(true, engine().time().unscaledTime());
  return saves_.empty();
}

void WaitingSaves::retry(bool all, double now) {
  for (auto it = saves_.begin(); it != saves_.end();) {
    Save& save = it->second;
    if (!all && now < save.dueAt) {
      ++it;
      continue;
    }
    std::string error;
    if (engine::writeFileAtomically(it->first, save.bytes, &error)) {
      engine::log::info(it->first.filename().string() + " saved again");
      it = saves_.erase(it);
      continue;
    }
    // Doubled before use: with a first pause p, the next tries come 2p and then 4p later, until
    // kLongestRetry caps them.
    save.pause = std::min(save.pause * 2, kLongestRetry);
    save.dueAt = now + save.pause;
    ++it;
  }
}

void WaitingSaves::failed(const fs::path& path, std::vector<uint8_t> bytes) {
  // A file already waiting gets newer bytes but keeps its due time and pause, so frequent saves
  // cannot keep pushing the retry back.
  const auto [it, first] = saves_.try_emplace(path.lexically_normal());
  it->second.bytes = std::move(bytes);
  if (first) it->second.dueAt = engine().time().unscaledTime() + kFirstRetry;
}

bool WaitingSaves::written(const fs::path& path) { return saves_.erase(path.lexically_normal()) != 0; }

const std::vector<uint8_t>* WaitingSaves::bytesOf(const fs::path& path) const {
  const auto it = saves_.find(path.lexically_normal());
  // Points into the map, so it holds only until the entry is erased or given new bytes; load()
  // copies it at once.
  return it == saves_.end() ? nullptr : &it->second.bytes;
}

}  // namespace save_file
