#pragma once
// Reading and replacing one save file: what the progress store and the workshop files share.
//
// Whether a present file may be replaced is decided when it is loaded: a file that exists but
// holds nothing usable (damaged, or something its owner cannot use) is copied aside at once, and if
// that copy cannot be made the file is not replaced for the rest of the run; nor is a file the
// system could not read (after a few tries), since a read error says nothing of what it holds. So
// a child's progress is never destroyed by the save that follows a failed load.
//
// A save that fails to be written while an engine runs waits with the latest value of its file and
// is tried again with growing pauses until it is written; meanwhile a load of that file gets the
// waiting value, so the next scene never starts from an older one.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/preferences.h"
#include "save/object_stream.h"

namespace save_file {

// The largest save file read; the game's own are a few kilobytes.
inline constexpr size_t kReadLimit = size_t{16} << 20;

// The file's path: the data directory's path with `name` ("/GamePrefs.dat") appended directly.
// Empty when there is no data directory, in which case nothing is read or written.
std::filesystem::path pathOf(const std::string& persistentDataPath, std::string_view name);

// The file's bytes, or none with `error` set (and `why`, when given).
std::optional<std::vector<uint8_t>> read(const std::filesystem::path& path, std::string& error,
                                         engine::ReadFailure* why = nullptr);

// Missing: no file. Unreadable: a file is there that the system could not read; it is kept as it
// is. Damaged: a file is there but gave nothing usable. Decoded: `root` is usable.
enum class Found { Missing, Unreadable, Damaged, Decoded };

// What load() found; `error` says why when Damaged.
struct Loaded {
  Found found = Found::Missing;
  object_stream::Root root;
  std::string error;
};

// Whether a decoded root is what the file's owner can use.
using Accepts = bool (*)(const object_stream::Root&);

// Reads and decodes the file at `path` (an empty path counts as missing). A present file that gives
// nothing `accepts` takes is kept aside now (see above); both outcomes are logged.
Loaded load(const std::filesystem::path& path, Accepts accepts);

// The bytes of `root`, checked to decode to the same values; none with `error` set otherwise.
std::optional<std::vector<uint8_t>> encodeChecked(const object_stream::Root& root, std::string& error);

// Replaces the file with `root` so that a failure at any moment leaves the old file whole.
// Refuses a file that an earlier load could neither use nor copy aside. Returns "" on success; a
// write that failed is tried again (see above) while an engine runs.
std::string store(const std::filesystem::path& path, const object_stream::Root& root);

// Pauses between attempts to write a save that failed, in seconds: doubled each time up to the
// most, as for the preferences.
inline constexpr double kFirstRetry = engine::PreferenceStore::kFirstRetry;
inline constexpr double kLongestRetry = engine::PreferenceStore::kLongestRetry;

// The saves of one engine that wait to be written: the latest bytes of each file. Tried again at
// the end of each frame when due, and a last time when the engine ends. Installed on the engine by
// the first save that fails.
class WaitingSaves final : public engine::Service {
 public:
  explicit WaitingSaves(engine::Engine& engine) : Service(engine) {}
  ~WaitingSaves() override;
  void onEndOfFrame() override;

  // Keeps `bytes` as the file's latest value after a failed write, due after the next pause.
  void failed(const std::filesystem::path& path, std::vector<uint8_t> bytes);
  // The file was written: nothing waits for it any more. True when something did.
  bool written(const std::filesystem::path& path);
  // The latest value of a file that waits.
  const std::vector<uint8_t>* bytesOf(const std::filesystem::path& path) const;
  // Tries every waiting save now, whatever its pause; true when none waits any more.
  bool retryAll();
  size_t size() const { return saves_.size(); }

 private:
  struct Save {
    std::vector<uint8_t> bytes;
    double dueAt = 0;
    double pause = kFirstRetry;
  };
  void retry(bool all, double now);

  std::map<std::filesystem::path, Save> saves_;
};

}  // namespace save_file
