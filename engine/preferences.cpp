#include "engine/preferences.h"

#include <cfloat>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

using nlohmann::json;

namespace {

// One entry as the file holds it ({"int": 3}, {"float": 0.5} or {"string": "x"}), or why it is no value.
std::variant<PreferenceStore::Value, std::string> entryValue(const json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::string("not one typed value");
  // The object's own iterator: a key read through items() would outlive its temporary proxy.
  const auto only = entry.begin();
  const std::string type = only.key();
  const json& v = only.value();
  if (type == "int") {
    if (!v.is_number_integer()) return std::string("\"int\" without a whole number");
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t{INT32_MAX}
                               : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
      return std::string("a whole number beyond 32 bits");
    return PreferenceStore::Value{static_cast<int32_t>(v.get<int64_t>())};
  }
  if (type == "float") {
    if (!v.is_number()) return std::string("\"float\" without a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::string("a number beyond a float");
    return PreferenceStore::Value{static_cast<float>(d)};
  }
  if (type == "string") {
    if (!v.is_string()) return std::string("\"string\" without text");
    return PreferenceStore::Value{v.get<std::string>()};
  }
  return "an unknown type \"" + type + "\"";
}

json entryJson(const PreferenceStore::Value& value) {
  if (auto* i = std::get_if<int32_t>(&value)) return {{"int", *i}};
  if (auto* f = std::get_if<float>(&value)) return {{"float", *f}};
  return {{"string", std::get<std::string>(value)}};
}

// A line of the file as the store writes it: "KEY": {"TYPE": VALUE} with maybe a comma after.
bool salvageLine(std::string line, std::string& key, json& entry) {
  while (!line.empty() && (line.back() == ',' || line.back() == ' ' || line.back() == '\r')) line.pop_back();
  if (line.empty() || line.front() != '"') return false;
  const json one = json::parse("{" + line + "}", nullptr, /*allow_exceptions=*/false);
  if (one.is_discarded() || !one.is_object() || one.size() != 1) return false;
  key = one.begin().key();
  entry = one.begin().value();
  return true;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  try {
    load();
  } catch (const std::exception& e) {  // nothing in a file may stop the game from starting
    values_.clear();
    log::warning("preferences: " + file_.string() + " could not be read (" + e.what() + "); starting with defaults");
  }
}

int32_t PreferenceStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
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

void PreferenceStore::setRule(const std::string& key, Rule rule, std::string what) {
  const auto it = values_.find(key);
  if (it != values_.end() && !rule(it->second)) {
    log::warning("preferences: \"" + key + "\" is not " + what + "; it counts as absent");
    values_.erase(it);
    dirty_ = true;
  }
  rules_[key] = KeyRule{std::move(rule), std::move(what)};
}

bool PreferenceStore::flush() {
  if (!dirty_ || file_.empty()) return true;
  retryAt_ = 0;
  return write();
}

bool PreferenceStore::flushWhenDue(double now) {
  if (!dirty_ || file_.empty()) return true;
  if (failing_ && now < retryAt_) return false;
  const bool written = write();
  if (!written) {
    retryAt_ = now + retryPause_;
    retryPause_ = std::min(retryPause_ * 2, kLongestRetry);
  }
  return written;
}

bool PreferenceStore::write() {
  std::string error;
  bool written = false;
  if (keepFile_) {
    error = "the file there could not be read or kept aside, so it is not replaced";
  } else {
    std::vector<std::string> skipped;
    const std::string text = format(values_, &skipped);
    for (const std::string& key : skipped) log::warning("preferences: \"" + key + "\" holds text that is not UTF-8 and is not saved");
    written = writeFileAtomically(file_, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error);
  }
  if (!written) {
    if (!failing_) log::error("preferences: could not save (" + error + "); will try again");
    failing_ = true;
    ++failedAttempts_;
    return false;
  }
  if (failing_) log::info("preferences: saved again");
  failing_ = false;
  failedAttempts_ = 0;
  retryPause_ = kFirstRetry;
  dirty_ = false;
  return true;
}

std::string PreferenceStore::format(const std::map<std::string, Value>& values, std::vector<std::string>* skipped) {
  // One entry a line, so that a file damaged in one place still gives up every other entry.
  std::string text = "{\"version\": 1, \"values\": {";
  bool first = true;
  for (const auto& [key, value] : values) {
    std::string line;
    try {
      line = json(key).dump() + ": " + entryJson(value).dump();
    } catch (const json::exception&) {
      if (skipped) skipped->push_back(json(key).dump(-1, ' ', false, json::error_handler_t::replace));
      continue;
    }
    text += (first ? "\n" : ",\n") + line;
    first = false;
  }
  return text + "\n}}\n";
}

PreferenceStore::Parsed PreferenceStore::parse(std::string_view text) {
  Parsed out;
  const auto take = [&](const std::string& key, const json& entry) {
    auto value = entryValue(entry);
    if (auto* why = std::get_if<std::string>(&value)) {
      out.dropped.push_back("\"" + json(key).dump(-1, ' ', false, json::error_handler_t::replace) + "\" (" + *why + ")");
      return;
    }
    out.values[key] = std::move(std::get<Value>(value));
  };
  const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_discarded() && doc.is_object() && doc.contains("values") && doc["values"].is_object()) {
    for (const auto& [key, entry] : doc["values"].items()) take(key, entry);
    return out;
  }
  // Not JSON as a whole (one NaN, one broken byte): every line that is an entry on its own still counts.
  std::istringstream lines{std::string(text)};
  size_t salvaged = 0;
  for (std::string line; std::getline(lines, line);) {
    std::string key;
    json entry;
    if (salvageLine(line, key, entry) && key != "values" && key != "version") {
      take(key, entry);
      ++salvaged;
    }
  }
  out.problem = salvaged ? "damaged; " + std::to_string(out.values.size()) + " entries kept" : "not a preferences file";
  return out;
}

void PreferenceStore::load() {
  std::error_code ec;
  if (file_.empty() || std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found) return;
  Parsed parsed;
  std::string error;
  ReadFailure why = ReadFailure::None;
  if (const auto bytes = readFile(file_, &error, kFileLimit, &why)) {
    parsed = parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } else if (why == ReadFailure::Unreadable) {
    // A read error says nothing of what the file holds: it stays as it is for this run.
    keepFile_ = true;
    log::warning("preferences: " + file_.string() + " could not be read (" + error +
                 "); starting with defaults, and the file is not replaced until the game starts again");
    return;
  } else {
    parsed.problem = error;
  }
  for (auto it = parsed.values.begin(); it != parsed.values.end();) {
    const auto rule = rules_.find(it->first);
    if (rule != rules_.end() && !rule->second.rule(it->second)) {
      parsed.dropped.push_back("\"" + it->first + "\" (not " + rule->second.what + ")");
      it = parsed.values.erase(it);
    } else {
      ++it;
    }
  }
  for (const std::string& d : parsed.dropped) log::warning("preferences: dropped " + d);
  values_ = std::move(parsed.values);
  const std::string& problem = parsed.problem;
  if (problem.empty() && parsed.dropped.empty()) return;
  // The file is mended at the next write; what it held first is kept aside.
  dirty_ = true;
  std::string copyError;
  const auto copy = keepDamagedCopy(file_, &copyError);
  if (!copy) keepFile_ = true;
  log::warning("preferences: " + file_.string() + (problem.empty() ? " had bad entries" : " could not be read (" + problem + ")") +
               (values_.empty() ? "; starting with defaults" : "; the good entries are kept") +
               (copy ? ", the old file is kept as " + copy->string()
                     : ", and it cannot be kept aside (" + copyError + "), so it is not replaced"));
}

}  // namespace engine
