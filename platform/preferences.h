#pragma once
// The preference store: small typed values by key, kept in the data directory.
//
// Writes are held in memory and flushed at the end of the frame in which they were
// made, atomically, so a crash or kill after that frame never loses them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  /// A store kept in `file`; loads it now. A damaged file is set aside and the store starts empty.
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
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  /// Removes one key.
  void deleteKey(const std::string& key);
  /// Removes every key.
  void deleteAll();
  /// Writes the store now if it changed; false (with a log line) when the write failed.
  bool flush();
  /// Every stored value.
  const std::map<std::string, Value>& values() const { return values_; }
  /// The file the store lives in.
  const std::filesystem::path& file() const { return file_; }

 private:
  void set(const std::string& key, Value value);
  void load();

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace engine
