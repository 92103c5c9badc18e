#pragma once
// Reading and replacing one save file: what the progress store and the workshop files share.
//
// Whether a present file may be replaced is decided when it is loaded: a file that exists but
// cannot be loaded (unreadable, damaged, or holding something its owner cannot use) is copied
// aside at once, and if that copy cannot be made the file is not replaced for the rest of the
// run, so a child's progress is never destroyed by the save that follows a failed load.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/object_stream.h"

namespace save_file {

// The largest save file read; the game's own are a few kilobytes.
inline constexpr size_t kReadLimit = size_t{16} << 20;

// The file's path: the data directory's path with `name` ("/GamePrefs.dat") appended directly.
// Empty when there is no data directory, in which case nothing is read or written.
std::filesystem::path pathOf(const std::string& persistentDataPath, std::string_view name);

// The file's bytes, or none with `error` set (a folder, pipe or oversized file counts as unreadable).
std::optional<std::vector<uint8_t>> read(const std::filesystem::path& path, std::string& error);

// Missing: no file. Damaged: a file is there but gave nothing usable. Decoded: `root` is usable.
enum class Found { Missing, Damaged, Decoded };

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
// Refuses a file that an earlier load could neither use nor copy aside. Returns "" on success.
std::string store(const std::filesystem::path& path, const object_stream::Root& root);

}  // namespace save_file
