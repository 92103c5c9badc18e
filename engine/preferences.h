#pragma once
// The preference store: small typed values by key, kept in the data directory.
//
// Writes are held in memory and flushed at the end of the frame in which they were
// made, atomically, so a crash or kill after that frame never loses them. A failed
// write is logged once and tried again with a growing pause, not every frame.
//
// Loading never throws and never blocks: only a regular file of at most kFileLimit
// bytes is read, each entry stands on its own (a bad one is dropped with a log line,
// the others are kept), and a file that needed mending is kept aside as a damaged copy.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  /// True when a value may stand under its key; a value that fails its rule counts as absent.
  using Rule = std::function<bool(const Value&)>;

  /// The largest preference file read.
  static constexpr size_t kFileLimit = size_t{1} << 20;
  /// Pauses between attempts to write after a failed one, in seconds: doubled each time up to the most.
  static constexpr double kFirstRetry = 1, kLongestRetry = 60;

  /// What a preference file's text holds: every good entry, with a line in `dropped` for each bad
  /// one and `problem` set when the text as a whole is not a preference file (its good lines still count).
  struct Parsed {
    std::map<std::string, Value> values;
    std::vector<std::string> dropped;
    std::string problem;
  };
  static Parsed parse(std::string_view text);
  /// The text a store with `values` writes, one entry a line; keys or text that are not UTF-8
  /// cannot be written as JSON and are named in `skipped` instead.
  static std::string format(const std::map<std::string, Value>& values, std::vector<std::string>* skipped = nullptr);

  /// A store kept in `file`; loads it now. A damaged file is set aside and its good entries kept.
  explicit PreferenceStore(std::filesystem::path file);

  /// The integer under `key`, or `fallback` when absent or of another type.
  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  /// The float under `key`, or `fallback` when absent or of another type.
  float getFloat(const std::string& key, float fallback = 0) const;
  /// The string under `key`, or `fallback` when absent or of another type.
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setInt(const std::string& key, int32_t value) { set(key, value); }
  void setFloat(const std::string& key, float value) { set(key, value); }
  void setString(const std::string& key, std::string value) { set(key, std::move(value)); }
  /// True when a value of any type is stored under `key`.
  bool hasKey(const std::string& key) const;
  /// Removes one key.
  void deleteKey(const std::string& key);
  /// Removes every key of this store's own file (routed keys stay).
  void deleteAll();
  /// Sets what a value under `key` must be; a stored value that fails is dropped now (with a log
  /// line), and so is one that fails when a file is loaded. `what` says it in the log.
  void setRule(const std::string& key, Rule rule, std::string what);
  /// Writes the store now if it changed; false (with a log line) when the write failed.
  bool flush();
  /// Writes the store if it changed and no failed attempt asks to wait: `now` is any clock in seconds.
  bool flushWhenDue(double now);
  /// Failed writes since the last good one.
  int failedAttempts() const { return failedAttempts_; }
  /// Every value stored in this store's own file (routed keys are not among them).
  const std::map<std::string, Value>& values() const { return values_; }
  /// Hands `keys` to `shared`: they are read, written, ruled and flushed there instead of here (the
  /// settings one file keeps for several stores). `shared` must outlive this store; null hands none.
  void routeKeys(PreferenceStore* shared, std::set<std::string, std::less<>> keys);
  /// The store that keeps `key`: `shared` for a routed key, else this one.
  PreferenceStore& storeOf(std::string_view key);
  const PreferenceStore& storeOf(std::string_view key) const;
  /// The file the store lives in.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct KeyRule {
    Rule rule;
    std::string what;
  };

  void set(const std::string& key, Value value);
  void load();
  bool write();
  // Copies the file aside before a write replaces what it held; `what` says why in the log.
  void keepAside(const std::string& what);

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  std::map<std::string, KeyRule> rules_;
  PreferenceStore* shared_ = nullptr;  // owned by whoever routed keys here, and outlives this store
  std::set<std::string, std::less<>> routed_;
  bool dirty_ = false;
  bool keepFile_ = false;  // the file could not be loaded or kept aside: it is not replaced
  bool failing_ = false;   // the last write failed (and was logged)
  bool fileAsLoaded_ = false;  // the file holds what was loaded: nothing has been written over it
  int failedAttempts_ = 0;
  double retryAt_ = 0;
  double retryPause_ = kFirstRetry;
};

}  // namespace engine
