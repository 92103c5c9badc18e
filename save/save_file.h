#pragma once
// Reading and replacing one save file: what the progress store and the workshop files share.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/object_stream.h"

namespace save_file {

// The file's path: the data directory's path with `name` ("/GamePrefs.dat") appended directly.
// Empty when there is no data directory, in which case nothing is read or written.
std::filesystem::path pathOf(const std::string& persistentDataPath, std::string_view name);

// The file's bytes, or none with `error` set (a folder or other non-file counts as unreadable).
std::optional<std::vector<uint8_t>> read(const std::filesystem::path& path, std::string& error);

enum class Found { Missing, Unreadable, Decoded };

// What load() found; `root` is set when Decoded, `error` says why when Unreadable.
struct Loaded {
  Found found = Found::Missing;
  object_stream::Root root;
  std::string error;
};

// Reads and decodes the file at `path` (an empty path counts as missing).
Loaded load(const std::filesystem::path& path);

// Whether a decoded root is what the file's owner can use.
using Accepts = bool (*)(const object_stream::Root&);

// Replaces the file with `bytes` so that a failure at any moment leaves the old file whole.
// A present file that cannot be decoded into what `accepts` takes is first copied aside as
// "<name>.damaged"; if that copy cannot be made, the file is left alone. Returns "" on success.
std::string store(const std::filesystem::path& path, std::span<const uint8_t> bytes, Accepts accepts);

}  // namespace save_file
