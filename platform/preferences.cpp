/*
 * Keeps typed values in a map and mirrors them to a JSON file. The constructor loads the file
 * once; after that, reads come from memory and changes only set the dirty flag. flush writes the
 * whole map and clears the flag only on success, so a failed write is tried again at the next
 * flush.
 */
#include "platform/preferences.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {

using nlohmann::json;

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

int32_t PreferenceStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Types are not converted: a key stored as a float gives the fallback here, even if it holds
  // 1.0.
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

float PreferenceStore::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string PreferenceStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void PreferenceStore::set(const std::string& key, Value value) {
  auto it = values_.find(key);
  // Storing an equal value leaves the store clean and saves a file write. The comparison includes
  // the type, so int 1 replaces float 1.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

void PreferenceStore::deleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void PreferenceStore::deleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

bool PreferenceStore::flush() {
  // With an empty path the store lives in memory only, and flush reports success.
  if (!dirty_ || file_.empty()) return true;
  json values = json::object();
  for (const auto& [key, value] : values_) {
    // Each value is wrapped with its type, as in {"int": 5}, because JSON's single number type
    // would not tell load whether to restore an int or a float.
    if (auto* i = std::get_if<int32_t>(&value)) values[key] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&value)) values[key] = {{"float", *f}};
    else values[key] = {{"string", std::get<std::string>(value)}};
  }
  const std::string text = json{{"version", 1}, {"values", values}}.dump(2) + "\n";
  std::string error;
  if (!writeFileAtomically(file_, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error)) {
    log::error("preferences: could not save (" + error + "); will try again");
    return false;
  }
  dirty_ = false;
  return true;
}

void PreferenceStore::load() {
  std::error_code ec;
  // A file that does not exist yet is a normal first start, so it gives no warning.
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
  std::string error;
  auto bytes = readFile(file_, &error);
  std::string problem;
  std::map<std::string, Value> loaded;
  if (!bytes) {
    problem = error;
  } else {
    const json doc = json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
      problem = "not a preferences file";
    } else {
      for (const auto& [key, entry] : doc["values"].items()) {
        // A malformed entry is dropped by itself; the others still load.
        if (!entry.is_object() || entry.size() != 1) continue;
        if (entry.contains("int") && entry["int"].is_number_integer()) {
          const auto v = entry["int"].get<int64_t>();
          // The value is read as 64-bit first so that 3000000000, say, is dropped rather than
          // narrowed to a wrong number.
          if (v >= INT32_MIN && v <= INT32_MAX) loaded[key] = static_cast<int32_t>(v);
        } else if (entry.contains("float") && entry["float"].is_number()) {
          loaded[key] = entry["float"].get<float>();
        } else if (entry.contains("string") && entry["string"].is_string()) {
          loaded[key] = entry["string"].get<std::string>();
        }
      }
    }
  }
  if (!problem.empty()) {
    // The copy is made now because the next flush after a change writes to this same path.
    const auto copy = keepDamagedCopy(file_);
    log::warning("preferences: " + file_.string() + " could not be read (" + problem +
                 "); starting with defaults" + (copy ? ", the old file is kept as " + copy->string() : ""));
    return;
  }
  values_ = std::move(loaded);
}

}  // namespace engine
