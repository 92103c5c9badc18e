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
/// else $HOME/.local/share/spacegame (either only when absolute); empty when there is no usable home.
std::filesystem::path resolveDataDirectory(const std::optional<std::filesystem::path>& flag);

/// Reads at most this much unless told otherwise: far beyond any file the game writes.
inline constexpr size_t kReadLimit = size_t{64} << 20;

/// Why readFile() gave nothing: the file could not be read (an error of the system or the device,
/// which says nothing of what the file holds), or what is there is no file the game can use.
enum class ReadFailure { None, Unreadable, NotAFile, TooLarge };

/// How often a read that fails with an error of the system is tried, with pauses of 5, 25 and
/// 125 ms between: a passing fault of the device is not taken for damage.
inline constexpr int kReadAttempts = 4;

/// Reads a whole regular file of at most `maxBytes`; none (with `error` set, and `why` when given)
/// when it cannot be opened or read, is a folder, pipe, device or looping link, or is larger.
/// Never blocks on a pipe, never throws.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path, std::string* error = nullptr,
                                             size_t maxBytes = kReadLimit, ReadFailure* why = nullptr);

/// The same, but a larger file gives its first `maxBytes` bytes, with `cut` set.
std::optional<std::vector<uint8_t>> readFileStart(const std::filesystem::path& path, size_t maxBytes, bool& cut,
                                                  std::string* error = nullptr, ReadFailure* why = nullptr);

/// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
/// file: a temporary file in the same folder is written, flushed to disk and renamed over it.
/// Temporaries that killed writers left are swept; those of writers still at work (they hold a
/// lock on them) are left alone.
/// On failure the previous file is untouched, `error` says why and false is returned.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* error = nullptr);

/// Makes the folder `path` and any missing parents, each synced into its parent, so that a crash
/// after the call still finds them. True when the folder is there; false with `error` set otherwise.
bool makeFolderDurably(const std::filesystem::path& path, std::string* error = nullptr);

/// Moves `from` (a file or a whole folder) to `to`, where nothing may stand, with one rename on the
/// same file system, then syncs both parents: a crash leaves it at one place or the other, whole.
/// Missing parents of `to` are made first. False with `error` set when it cannot be done.
bool moveDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

/// The data folder's lock, held for as long as it lives: one game at a time keeps its files in a
/// folder. The system releases it when the process ends, however it ends.
class FolderLock {
 public:
  /// The lock file's name in the folder.
  static constexpr const char* kFileName = "spacegame.lock";

  /// Takes the lock on `folder`; none when another process holds it (`heldElsewhere` set) or the
  /// lock file cannot be made (`error` says why).
  static std::optional<FolderLock> take(const std::filesystem::path& folder, bool& heldElsewhere, std::string* error = nullptr);

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

/// How many damaged copies of one file are kept: `<name>.damaged`, `<name>.damaged.1` ... `.4`.
inline constexpr int kDamagedCopies = 5;

/// Keeps an unreadable file aside so that a later save cannot destroy what a repair might still
/// recover. A regular file is copied into a new file (never through a link at the copy's name),
/// flushed to disk and renamed into the first free name of `<name>.damaged`, `<name>.damaged.1`
/// ... (at most kDamagedCopies; when all are taken, the oldest goes). A link, pipe, device or
/// folder at `path` is moved aside as it is, whole. A copy identical to one already
/// kept is not made again. Returns the copy's path, or none with `error` set.
std::optional<std::filesystem::path> keepDamagedCopy(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
