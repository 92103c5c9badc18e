#pragma once
// File access in the persistent data directory: whole-file reads and crash-safe writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// The data directory: `flag` if given, else $SPACEGAME_DATA_DIR, else $XDG_DATA_HOME/spacegame,
/// else ~/.local/share/spacegame, else ./spacegame-data.
std::filesystem::path resolveDataDirectory(const std::optional<std::filesystem::path>& flag);

/// Reads a whole file; none when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path, std::string* error = nullptr);

/// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
/// file: a temporary file in the same folder is written, flushed to disk and renamed over it.
/// On failure the previous file is untouched, `error` says why and false is returned.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* error = nullptr);

/// Copies an unreadable file aside as `<name><suffix>` (replacing an older copy), so a later
/// save cannot destroy what a repair might still recover. Returns the copy's path, or none.
std::optional<std::filesystem::path> keepDamagedCopy(const std::filesystem::path& path,
                                                     const std::string& suffix = ".damaged");

}  // namespace engine
